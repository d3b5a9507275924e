#pragma once

// Fills the home page's slots of the AI assistant: the docked chat page and its clearing, the
// interview settings panel and the interview window with its stop.
void installAIPages();

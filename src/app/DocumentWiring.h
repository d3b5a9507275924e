#pragma once

// Hands the home screen the document translation panel.
class DocumentWiring {
public:
    static void install();
};

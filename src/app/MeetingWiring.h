#pragma once

// Hands the home screen the meeting window's page: how to make it and how to stop its
// meeting when the window closes.
class MeetingWiring {
public:
    static void install();
};

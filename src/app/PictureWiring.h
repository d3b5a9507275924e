#pragma once

// Hands the home screen the picture card and its result, history and enlarged-picture
// overlays.
class PictureWiring {
public:
    static void install();
};

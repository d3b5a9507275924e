#pragma once

#include <QString>

// A speech token and the service region it belongs to, as handed to the token's clients.
struct AzTokenModel {
    QString token;
    QString area;
};

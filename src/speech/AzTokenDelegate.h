#pragma once

#include <QString>

struct AzTokenModel;

// The client of an AzTokenManager; called on the main thread.
class AzTokenDelegate {
public:
    virtual ~AzTokenDelegate() = default;
    // The first token of a session.
    virtual void tokenDidLoad(const AzTokenModel &model) = 0;
    // A renewed token for the running session.
    virtual void tokenDidRefresh(const AzTokenModel &model) = 0;
    // Fetching has stopped: the backend refused (its message) or the network failed four
    // times in a row ("").
    virtual void tokenDidFail(const QString &message) = 0;
};

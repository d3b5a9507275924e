#pragma once

#include <QJsonObject>

// The profile the stand-in backend returns for the test user after a sign-in.
inline const QJsonObject kAliceProfile{{"id", 42}, {"account", "alice"}, {"nickName", "Alice"}};

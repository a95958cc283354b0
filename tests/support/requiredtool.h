#pragma once
// Tools the tests read their results back with. The test command installs them, so a missing one is
// a broken machine, never a reason to pass in silence.

#include <QStandardPaths>
#include <QString>
#include <QtTest>

// Sets `path` to the program `name` on the PATH, or fails the test naming the Debian package.
#define KELVADA_REQUIRE_TOOL(path, name, package)                                                                      \
    const QString path = QStandardPaths::findExecutable(QStringLiteral(name));                                         \
    QVERIFY2(!path.isEmpty(), name " is not installed (Debian package " package "); ./test installs it")

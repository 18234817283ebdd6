#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Helpers shared by the test executables.
namespace test {

// The source tree, for the real assets.
QString sourceDir();

// Collects what the logger writes while alive and restores the previous output afterwards.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
    std::function<void(const QString&)> m_previous;
};

} // namespace test

#pragma once
// The engine log. Warnings and errors always go out; the other lines only once the debug flag
// turns the log on. A test can capture every line.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    static void Write(LogLevel level, const std::string& line);

    // Info lines are off until something turns them on (the start-up object's debug flag).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Replaces the output (stderr by default); an empty sink restores it.
    static void SetSink(Sink sink);
};

// Collects every line written while it lives, whatever the enabled flag says, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogCapture* previous_;
    friend class Log;
};

}  // namespace eng

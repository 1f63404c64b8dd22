/*
 * Finds out whether the desktop wants less motion, in two ways: at once, by reading the toolkits'
 * ini files, and later, by running gsettings and passing its answer to a callback. Both lean
 * towards motion: a file that can't be loaded or a command that fails never counts as a request
 * for less.
 */
#include "app/window/desktop_motion.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/file_store.h"

namespace app {

namespace {

std::string_view trimmed(std::string_view s) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) {
        s.remove_suffix(1);
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The value of key in section of an ini text, the last one given; empty
// when there is none. Section and key names match without regard to case.
std::string iniValue(std::string_view text, std::string_view section, std::string_view key) {
    std::string value;
    bool inSection = false;
    const std::string wantSection = lower(section);
    const std::string wantKey = lower(key);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a newline; find then gives npos, substr(0, npos) takes the whole
        // rest, and the empty text ends the loop. A carriage return before the newline goes with
        // the trimming.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[Settings]" the bracket closes at 9, so substr(1, 8) is the name. A header with
            // no closing bracket matches no section, and the keys after it are ignored.
            inSection = close != std::string_view::npos &&
                        lower(trimmed(line.substr(1, close - 1))) == wantSection;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos &&
            lower(trimmed(line.substr(0, equals))) == wantKey) {
            // Lowered here so that callers can compare with lower-case words: "False" and "false"
            // are the same. A later match overwrites an earlier one.
            value = lower(trimmed(line.substr(equals + 1)));
        }
    }
    return value;
}

std::string plainFile(const std::string& path) {
    const platform::LoadedFile file = platform::loadFile(path, platform::realWriteOps());
    // Any result but Loaded becomes empty text, in which no key is found.
    return file.result == platform::LoadResult::Loaded ? file.bytes : std::string();
}

}  // namespace

bool gtkSettingsAskLessMotion(std::string_view text) {
    const std::string value = iniValue(text, "Settings", "gtk-enable-animations");
    return value == "false" || value == "0" || value == "no";
}

bool kdeGlobalsAskLessMotion(std::string_view text) {
    const std::string value = iniValue(text, "KDE", "AnimationDurationFactor");
    return value == "0" || value == "0.0";
}

bool settingsFilesAskLessMotion(const std::string& configHome) {
    // With an empty folder the paths below would start at the root of the file system.
    if (configHome.empty()) {
        return false;
    }
    return gtkSettingsAskLessMotion(plainFile(configHome + "/gtk-3.0/settings.ini")) ||
           gtkSettingsAskLessMotion(plainFile(configHome + "/gtk-4.0/settings.ini")) ||
           kdeGlobalsAskLessMotion(plainFile(configHome + "/kdeglobals"));
}

void askGnomeAboutMotion(QObject* owner, std::function<void(bool lessMotion)> answer) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        return;
    }
    // As a child of owner, the process is destroyed with it, and the connections below go too, so
    // answer can't run after owner is gone.
    auto* process = new QProcess(owner);
    process->setProgram(program);
    process->setArguments({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                           QStringLiteral("enable-animations")});
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer = std::move(answer)](int code, QProcess::ExitStatus status) {
                         const QByteArray out = process->readAllStandardOutput().trimmed();
                         if (status == QProcess::NormalExit && code == 0) {
                             // The output ends in a newline, trimmed above, so "false\n" compares
                             // equal to "false". Any other output of a successful run is passed on
                             // as false, meaning no wish for less motion.
                             answer(out == "false");
                         }
                         process->deleteLater();
                     });
    // A process that fails to start never emits finished, so it has to be deleted from here. After
    // a crash both handlers run, and the second deleteLater changes nothing.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process](QProcess::ProcessError) { process->deleteLater(); });
    process->start();
}

}  // namespace app

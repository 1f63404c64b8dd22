#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/allocator_setup.h"
#include "app/commands/census_command.h"
#include "app/commands/hint_command.h"
#include "app/commands/program_options.h"
#include "app/commands/solve_command.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/help_popup.h"
#include "app/window/form1.h"
#include "app/window/signal_closer.h"
#include "app/window/window_settings.h"
#include "cards/card_store.h"
#include "cards/render/card_art.h"
#include "game/kept_game_store.h"
#include "history/game_history.h"
#include "history/history_file.h"
#include "platform/profile_file.h"

namespace {

// The icon images built into the program (cmake/Packaging.cmake).
constexpr int kWindowIconSizes[] = {BRINDLOW_WINDOW_ICON_SIZES};

// Whether the command line holds one of the program's options. Each asks
// only for a report or the help text and opens no window, so it must work
// where there is no display at all (over ssh, in a package build):
// QApplication would abort there looking for one.
bool opensNoWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;  // the rest are not options
        }
        for (const app::ProgramOption& option : app::kProgramOptions) {
            if (option.opensWindow) {
                continue;
            }
            const bool named = argument.starts_with("--") && argument.substr(2) == option.name;
            const bool lettered = !option.letter.empty() && argument.starts_with('-') &&
                                  argument.substr(1) == option.letter;
            // --solve=5 is the parser's other spelling of --solve 5.
            const bool withValue = !option.valueName.empty() && argument.starts_with("--") &&
                                   argument.substr(2).starts_with(option.name) &&
                                   argument.substr(2 + option.name.size()).starts_with('=');
            if (named || lettered || withValue) {
                return true;
            }
        }
    }
    return false;
}

// The value of --deal N or --deal=N when one is on the line, checked before
// Qt starts so that a wrong one is told even where there is no display.
// False when one is there and is no deal number.
bool readDealOption(int argc, char** argv, std::optional<std::uint32_t>& deal) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        std::optional<std::string_view> value;
        if (argument == "--deal") {
            value = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
        } else if (argument.starts_with("--deal=")) {
            value = argument.substr(7);
        }
        if (value) {
            deal = app::parseDealNumber(*value);
            if (!deal) {
                std::fprintf(stderr, "usage: brindlow --deal N (a deal number, 0 to 86399999)\n");
                return false;
            }
        }
    }
    return true;
}

QString qtString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// --check-install: tells whether this copy finds its help file and the icons
// installed for the desktop, without opening a window; 0 when all are there.
int checkInstall(const std::string& helpFile) {
    const QFileInfo help(QString::fromStdString(helpFile));
    bool ok = help.isFile() && help.isReadable();
    std::printf("help file: %s (%s)\n", qPrintable(help.absoluteFilePath()),
                ok ? "found" : "missing");
    for (const int size : kWindowIconSizes) {
        const QString path = QFileInfo(QStringLiteral("%1/../%2/%3x%3/apps/%4.png")
                                           .arg(QApplication::applicationDirPath(),
                                                QStringLiteral(BRINDLOW_ICONS_REL))
                                           .arg(size)
                                           .arg(QStringLiteral(BRINDLOW_APP_ID)))
                                 .absoluteFilePath();
        const QImage image(path);
        const bool found = image.size() == QSize(size, size);
        ok = ok && found;
        std::printf("icon %dx%d: %s (%s)\n", size, size, qPrintable(path),
                    found ? "found" : "missing");
    }
    const bool windowIcon = !QApplication::windowIcon().isNull();
    ok = ok && windowIcon;
    std::printf("window icon: %s\n", windowIcon ? "set" : "missing");
    return ok ? 0 : 1;
}

// The icon's images as the build drew them into the program's resources;
// none when a build left them out. Decoding them is pure image work, so it
// may run on any thread.
std::vector<QImage> builtIconImages() {
    std::vector<QImage> images;
    for (const int size : kWindowIconSizes) {
        const QString path = QStringLiteral(":/icons/%1x%1/apps/%2.png")
                                 .arg(size)
                                 .arg(QStringLiteral(BRINDLOW_APP_ID));
        QImage image(path);
        if (image.size() == QSize(size, size)) {
            images.push_back(std::move(image));
        }
    }
    return images;
}

// The icon from those images, else drawn here. Pixmaps belong to the GUI
// thread, so this runs there.
QIcon programIcon(std::vector<QImage> images) {
    QIcon icon;
    for (QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    if (icon.isNull()) {
        icon.addPixmap(QPixmap::fromImage(cards::programIcon32()));
        icon.addPixmap(QPixmap::fromImage(cards::programIconLarge(64)));
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    app::settleAllocator();
    // A batch job: no window, no Qt at all.
    if (argc >= 2 && std::strcmp(argv[1], "--solve") == 0) {
        return app::solveCommand(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--hint") == 0) {
        return app::hintCommand(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--census") == 0) {
        return app::censusCommand(argc, argv);
    }
    if (opensNoWindow(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::optional<std::uint32_t> firstDeal;
    if (!readDealOption(argc, argv, firstDeal)) {
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("brindlow");
    // No display name: Qt would add it to every window title, and the
    // caption must read exactly "Brindlow - NAME".
    QApplication::setApplicationVersion(BRINDLOW_VERSION);
    QApplication::setDesktopFileName(BRINDLOW_APP_ID);

    QCommandLineParser parser;
    parser.setApplicationDescription("Brindlow, a patience card game.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const app::ProgramOption& option : app::kProgramOptions) {
        if (option.description.empty()) {
            continue;  // one of Qt's, added just above
        }
        QStringList names;
        if (!option.letter.empty()) {
            names << qtString(option.letter);
        }
        names << qtString(option.name);
        parser.addOption(
            QCommandLineOption(names, qtString(option.description), qtString(option.valueName)));
    }
    // A launcher or a habit may pass something this version does not know:
    // the game still opens, and says what it ignored.
    const QStringList arguments = QApplication::arguments();
    if (!parser.parse(arguments)) {
        QString why = parser.errorText();
        if (why.endsWith('.')) {
            why.chop(1);
        }
        std::fprintf(stderr, "brindlow: %s (ignored)\n", qPrintable(why));
    }
    if (parser.isSet("help-all")) {
        parser.process({arguments.first(), QStringLiteral("--help-all")});  // prints and exits
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(0);
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    // --solve, --census or --hint anywhere but first: not run, but not a
    // window either.
    if (parser.isSet(QStringLiteral("solve"))) {
        return app::solveCommand(argc, argv);
    }
    if (parser.isSet(QStringLiteral("census"))) {
        return app::censusCommand(argc, argv);
    }
    if (parser.isSet(QStringLiteral("hint"))) {
        return app::hintCommand(argc, argv);
    }

    // The program's one pool for background work; made before the window
    // and ended after it, so that no task outlives what it works for.
    platform::Executor pool;

    // The icon is wanted only when the window is shown, so its images are
    // decoded on the pool while the window is built. (Not before here: the
    // options above may end the program on the spot.)
    auto iconPromise = std::make_shared<std::promise<std::vector<QImage>>>();
    std::future<std::vector<QImage>> iconImages = iconPromise->get_future();
    pool.post([iconPromise] {
        try {
            iconPromise->set_value(builtIconImages());
        } catch (...) {
            iconPromise->set_exception(std::current_exception());
        }
    });
    const auto setIcon = [&iconImages] {
        QApplication::setWindowIcon(programIcon(iconImages.get()));
    };

    const std::string helpFile =
        app::locateHelpFile(qEnvironmentVariable("BRINDLOW_HELP_FILE").toStdString(),
                            QApplication::applicationDirPath().toStdString());
    if (parser.isSet(QStringLiteral("check-install"))) {
        setIcon();
        return checkInstall(helpFile);
    }

    cards::CardStore cardStore;
    app::QtDialogs dialogs;
    const std::string statisticsPath = platform::statisticsFilePath();
    // Both live in the player's data folder; with no home there is none.
    const std::string keptFolder = game::keptGameFolder();
    std::optional<game::KeptGameStore> keptGames;
    if (!keptFolder.empty()) {
        keptGames.emplace(keptFolder);
    }
    const std::string historyPath = history::historyFilePath();
    std::optional<history::GameHistory> gameHistory;
    if (!historyPath.empty()) {
        gameHistory.emplace(historyPath);
    }
    app::TForm1 form(app::FormDeps{
        .cards = cardStore,
        .dialogs = dialogs,
        .statisticsPath = statisticsPath,
        .helpFile = helpFile,
        .firstDeal = firstDeal,
        .windowSettingsPath = app::windowSettingsPath(statisticsPath),
        .executor = pool,
        .keptGames = keptGames ? &*keptGames : nullptr,
        .history = gameHistory ? &*gameHistory : nullptr,
    });
    dialogs.setParent(&form);

    // A signal must end the program whatever it is doing, boxes open
    // included: one save, and a line on standard error when it failed.
    app::SignalCloser closer([&form] {
        form.endOnSignal([](const std::optional<std::string>& failure) {
            if (failure) {
                std::fprintf(stderr, "brindlow: %s\n", failure->c_str());
            }
            QCoreApplication::exit(failure ? 1 : 0);
        });
    });

    setIcon();
    form.show();
    return QApplication::exec();
}

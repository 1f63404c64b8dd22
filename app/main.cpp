#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/help_popup.h"
#include "app/signal_closer.h"
#include "cards/card_store.h"
#include "cards/render/card_art.h"
#include "platform/profile_file.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("brindlow");
    QApplication::setApplicationDisplayName("Brindlow");
    QApplication::setApplicationVersion(BRINDLOW_VERSION);
    QApplication::setDesktopFileName(BRINDLOW_APP_ID);
    QIcon icon(QPixmap::fromImage(cards::programIcon32()));
    icon.addPixmap(QPixmap::fromImage(cards::programIconLarge(256)));
    QApplication::setWindowIcon(icon);

    cards::CardStore cardStore;
    app::QtDialogs dialogs;
    app::TForm1 form(app::FormDeps{
        cardStore,
        dialogs,
        platform::statisticsFilePath(),
        app::locateHelpFile(qEnvironmentVariable("BRINDLOW_HELP_FILE").toStdString(),
                            QApplication::applicationDirPath().toStdString()),
    });
    dialogs.setParent(&form);

    app::SignalCloser closer([&form] {
        if (form.close()) {
            QCoreApplication::exit(0);
        }
    });

    form.centreOnScreen();
    form.show();
    return QApplication::exec();
}

#include "app/dialogs/box_icons.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace app {

namespace {

const char* themeName(DialogType type) {
    switch (type) {
        case DialogType::Information:
            return "dialog-information";
        case DialogType::Confirmation:
            return "dialog-question";
        case DialogType::Error:
            return "dialog-error";
    }
    return "dialog-information";
}

QMessageBox::Icon standardIcon(DialogType type) {
    switch (type) {
        case DialogType::Information:
            return QMessageBox::Information;
        case DialogType::Confirmation:
            return QMessageBox::Question;
        case DialogType::Error:
            return QMessageBox::Critical;
    }
    return QMessageBox::Information;
}

// A white sign on a coloured disc, in a 32-unit square.
void paintSign(QPainter& p, DialogType type) {
    const QColor disc = type == DialogType::Error ? QColor(204, 32, 38) : QColor(38, 98, 186);
    p.setPen(QPen(disc.darker(130), 1.2));
    p.setBrush(disc);
    p.drawEllipse(QRectF(1.6, 1.6, 28.8, 28.8));

    QPen sign(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::white);
    switch (type) {
        case DialogType::Information:
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(16.0, 9.2), 2.3, 2.3);
            p.drawRoundedRect(QRectF(14.2, 13.4, 3.6, 11.6), 1.2, 1.2);
            break;
        case DialogType::Confirmation: {
            QPainterPath hook;
            hook.moveTo(11.6, 12.4);
            hook.cubicTo(11.6, 7.4, 20.4, 7.4, 20.4, 12.4);
            hook.cubicTo(20.4, 15.6, 16.0, 15.8, 16.0, 19.2);
            p.setPen(sign);
            p.setBrush(Qt::NoBrush);
            p.drawPath(hook);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16.0, 24.0), 2.1, 2.1);
            break;
        }
        case DialogType::Error:
            p.setPen(sign);
            p.drawLine(QPointF(11.0, 11.0), QPointF(21.0, 21.0));
            p.drawLine(QPointF(21.0, 11.0), QPointF(11.0, 21.0));
            break;
    }
}

}  // namespace

QPixmap boxIcon(DialogType type, int size, qreal ratio) {
    const QString name = QString::fromLatin1(themeName(type));
    if (QIcon::hasThemeIcon(name)) {
        QPixmap themed = QIcon::fromTheme(name).pixmap(QSize(size, size), ratio);
        if (!themed.isNull()) {
            return themed;
        }
    }
    QImage image(qRound(size * ratio), qRound(size * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(image.width() / 32.0, image.height() / 32.0);
        paintSign(p, type);
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

void setBoxIcon(QMessageBox& box, DialogType type) {
    box.setIcon(standardIcon(type));
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QPixmap icon = boxIcon(type, size, box.devicePixelRatioF());
    // The box's own label shows the icon; setIconPixmap() would also forget
    // which standard icon the box has.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        label->setPixmap(icon);
    } else {
        box.setIconPixmap(icon);
    }
}

}  // namespace app

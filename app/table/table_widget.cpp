#include "app/table/table_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "cards/render/card_art.h"

namespace app {

namespace {
const QColor kTableGreen(0, 128, 0);
// The hint's colour: bright on the green and on white cards alike.
const QColor kMarkColour(255, 214, 0);
constexpr int kMarkWidth = 3;
// Where the hint's words go: the bare table right of the foundation.
const QRect kMarkTextBox(318, 200, 216, 96);
// The bare table right of the foundation (which ends at x 306) and below
// the columns (which end at y 186), where notices and the hint's words go.
const QRect kTextArea(312, 192, 224, 112);
static_assert(306 < 312 && 312 + 224 <= kClientWidth && 192 + 112 <= kTableHeight);
const QColor kNoticePanel(0, 92, 0);
const QColor kNoticeInk(255, 255, 255);
constexpr int kNoticePad = 6;
constexpr QSize kTableSize(kClientWidth, kTableHeight);
}  // namespace

QRect TableWidget::textArea() {
    return kTextArea;
}

TableWidget::TableWidget(platform::Executor& pool, QWidget* parent) : QWidget(parent), pool_(pool) {
    setObjectName("Table");
    // Never smaller than the table at its own size; larger, it scales.
    setMinimumSize(kTableSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(kTableSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Table");
    // The table is where play happens, and a screen reader speaks what the
    // focused object says: it takes the focus, from a click or Tab too.
    setFocusPolicy(Qt::StrongFocus);
    // The pack is drawn from the first frame on (paintEvent), while the
    // player reads the name prompt.
}

TableWidget::~TableWidget() {
    // A table closed while its cards travel stops watching the program's
    // presses.
    if (moving_) {
        qApp->removeEventFilter(this);
    }
}

QSize TableWidget::sizeHint() const {
    return kTableSize;
}

TableFit TableWidget::fit() const {
    return TableFit::of(size(), kTableSize, TableFit::maxScale(devicePixelRatioF()));
}

qreal TableWidget::artRatio() const {
    return devicePixelRatioF() * fit().scale;
}

cards::CardArt& TableWidget::art(qreal ratio) {
    if (!art_ || art_->devicePixelRatio() != ratio) {
        art_ = std::make_unique<cards::CardArt>(ratio);
        art_->drawInBackground(pool_);
    }
    return *art_;
}

bool TableWidget::event(QEvent* event) {
    // A move to a screen of another pixel ratio: the new art is drawn ahead
    // of the repaint that follows.
    if (event->type() == QEvent::ScreenChangeInternal && art_) {
        art(artRatio());
    }
    return QWidget::event(event);
}

bool TableWidget::prepareCards() {
    cards::CardArt& cards = art(artRatio());
    return !cards.back(cards::kTableBack).isNull() && !cards.face(1).isNull();
}

void TableWidget::invalidate(int x, int y, int width, int height) {
    // One rectangle around everything waiting to be painted: cards are then
    // copied whole onto the table, where a clip of many rectangles (a deal
    // makes forty) sends every card through Qt's slow, threaded span
    // blending. A rectangle is painted for little more than its parts.
    pending_ = pending_.united(QRect(x, y, width, height));
    update(toWidget(pending_));
}

void TableWidget::paintFace(cards::CardId card, int x, int y) {
    if (painter_ == nullptr) {
        return;
    }
    if (moving_) {
        cards::CardId under = 0;
        switch (motion_.show(card, QPoint(x, y), paintMs_, &under)) {
            case TableMotion::Show::AsItLies:
                break;
            case TableMotion::Show::Hidden:
                return;
            case TableMotion::Show::Under:
                card = under;
                break;
        }
    }
    painter_->drawPixmap(x, y, art(paintRatio_).face(card));
}

void TableWidget::paintBack(int back, int x, int y) {
    if (painter_ == nullptr) {
        return;
    }
    back_ = back;
    if (moving_ && motion_.showBack(QPoint(x, y), paintMs_) == TableMotion::Show::Hidden) {
        return;
    }
    painter_->drawPixmap(x, y, art(paintRatio_).back(back));
}

void TableWidget::announce(const QString& text) {
    tell(text, false);
}

void TableWidget::announceMore(const QString& text) {
    tell(text, true);
}

void TableWidget::tell(const QString& line, bool followUp) {
    if (!spokenClock_.isValid()) {
        spokenClock_.start();
    }
    const QString text = spokenLines_.next(line, followUp, spokenClock_.elapsed());
    announcement_ = text;
    // Sent even when the words are those of the last change: the event is
    // what is heard.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    // The bus passes a description change on without its words, which some
    // screen readers need; a notification that shows is read whole.
    if (announcer_ == nullptr && parentWidget() != nullptr) {
        announcer_ = new QWidget(parentWidget());
        announcer_->setObjectName(kAnnouncerName);
        announcer_->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer_->setGeometry(toWidget(kTextArea).translated(pos()));
    }
    if (announcer_ != nullptr) {
        announcer_->hide();
        announcer_->setAccessibleName(text);
        announcer_->show();
    }
}

void TableWidget::setNotice(const QString& heading, const QString& text) {
    if (heading == noticeHeading_ && text == noticeText_) {
        return;
    }
    noticeHeading_ = heading;
    noticeText_ = text;
    invalidateTextArea();
}

void TableWidget::invalidateTextArea() {
    invalidate(kTextArea.x(), kTextArea.y(), kTextArea.width(), kTextArea.height());
}

void TableWidget::setMark(const QRect& rect, const QString& text, const QString& spoken) {
    if (rect == markRect_ && text == markText_) {
        return;
    }
    const QRect old = markRect_.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth);
    const bool hadText = !markText_.isEmpty();
    markRect_ = rect;
    markText_ = text;
    if (!old.isEmpty()) {
        invalidate(old.x(), old.y(), old.width(), old.height());
    }
    if (!markRect_.isEmpty()) {
        const QRect now = markRect_.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth);
        invalidate(now.x(), now.y(), now.width(), now.height());
    }
    if (hadText || !markText_.isEmpty()) {
        invalidateTextArea();
    }
    if (!spoken.isEmpty() || !text.isEmpty()) {
        // Heard as well as seen.
        announce(spoken.isEmpty() ? text : spoken);
    }
}

void TableWidget::paintTable(QPainter& p) {
    p.fillRect(rect(), kTableGreen);
    const TableFit at = fit();
    p.save();
    if (!at.isIdentity()) {
        p.setTransform(at.transform(), true);
    }
    // Art at the device's own ratio times the scale is copied pixel for
    // pixel; any other would be scaled on every paint, and blurred.
    paintRatio_ =
        (p.device() != nullptr ? p.device()->devicePixelRatio() : devicePixelRatioF()) * at.scale;
    painter_ = &p;
    paintMs_ = moving_ ? motionNow_() : 0;
    if (onPaint) {
        onPaint();
    }
    if (moving_) {
        paintMovers(p);
    }
    painter_ = nullptr;
    if (!markRect_.isEmpty()) {
        p.setPen(QPen(kMarkColour, kMarkWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(markRect_).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    }
    // A notice says the hand is over, which is all the hint's words could
    // add: they are heard (setMark), not drawn over it.
    if (paintNotice(p) == kTextArea.top() && !markText_.isEmpty()) {
        p.setPen(kMarkColour);
        p.drawText(kMarkTextBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, markText_);
    }
    p.restore();
}

int TableWidget::paintNotice(QPainter& p) {
    if (noticeHeading_.isEmpty() && noticeText_.isEmpty()) {
        return kTextArea.top();
    }
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QFont headingFont = p.font();
    headingFont.setBold(true);
    const QRect inner = kTextArea.adjusted(kNoticePad, kNoticePad, -kNoticePad, -kNoticePad);
    const QRect heading = QFontMetrics(headingFont).boundingRect(inner, flags, noticeHeading_);
    QRect text = p.fontMetrics().boundingRect(inner, flags, noticeText_);
    text.moveTop(heading.bottom() + 1 + (noticeHeading_.isEmpty() ? 0 : 2));
    const int bottom = std::min(std::max(heading.bottom(), text.bottom()) + 1 + kNoticePad,
                                kTextArea.bottom() + 1);
    const QRect panel(kTextArea.left(), kTextArea.top(), kTextArea.width(),
                      bottom - kTextArea.top());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kNoticePanel);
    p.drawRoundedRect(panel, 6, 6);
    p.setClipRect(panel);
    p.setPen(kNoticeInk);
    p.setFont(headingFont);
    p.drawText(inner, flags, noticeHeading_);
    p.restore();
    p.save();
    p.setClipRect(panel);
    p.setPen(kNoticeInk);
    p.drawText(QRect(inner.left(), text.top(), inner.width(), inner.bottom() - text.top() + 1),
               flags, noticeText_);
    p.restore();
    return panel.bottom() + 1 + 4;
}

void TableWidget::paintEvent(QPaintEvent* /*event*/) {
    pending_ = QRect();
    {
        QPainter p(this);
        paintTable(p);
    }
    // The window is on screen, and the pack is drawn now on a few cores, so
    // that the first deal finds it ready. Not sooner: drawing while the
    // window is being built slows the building by some milliseconds (the
    // threads meet in the font database and the allocator), however many
    // cores there are.
    art(artRatio()).useMoreThreads();
}

void TableWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new scale wants the pack drawn anew: started now, it is under way
    // before the repaint asks for it.
    if (art_ && art_->devicePixelRatio() != artRatio()) {
        art(artRatio());
    }
    if (announcer_ != nullptr) {
        announcer_->setGeometry(toWidget(kTextArea).translated(pos()));
    }
}

void TableWidget::mousePressEvent(QMouseEvent* event) {
    // The rules read every point of the table's plane, the green around it
    // included (a point above the table is in a column's band): a press off
    // the table is not theirs.
    const QPoint at = fit().toTable(event->position());
    if (onPress && QRect(QPoint(0, 0), kTableSize).contains(at)) {
        onPress(at.x(), at.y());
    }
}

// The second press of a double click is a press like any other.
void TableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace app

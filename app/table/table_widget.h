#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/table/spoken_lines.h"
#include "app/table/table_accessible.h"
#include "app/table/table_fit.h"
#include "app/table/table_motion.h"

#include "cards/card_canvas.h"
#include "platform/executor.h"

class QPainter;
class QTimer;

namespace cards {
class CardArt;
}

namespace app {

inline constexpr int kClientWidth = 542;
inline constexpr int kClientHeight = 332;
inline constexpr int kStatusBarHeight = 25;
inline constexpr int kTableHeight = kClientHeight - kStatusBarHeight;

// The green table: the card canvas of the window. Presses and paints go to
// the callbacks the window sets; cards are painted only inside a paint.
// The table keeps its layout in table pixels (542 x 307) and is drawn scaled
// to fit the widget, centred on the green (TableFit): presses come back in
// table pixels, and a press on the green around the table goes nowhere.
class TableWidget : public QWidget, public cards::CardCanvas {
  public:
    // The cards are drawn on pool, which must outlive the table.
    explicit TableWidget(platform::Executor& pool, QWidget* parent = nullptr);
    ~TableWidget() override;

    std::function<void()> onPaint;
    std::function<void(int x, int y)> onPress;
    // The cards on the table, uppermost first, for assistive technology.
    std::function<std::vector<CardSpot>()> describeCards;

    // Tells assistive technology what just happened on the table ("Seven of
    // hearts to the foundation; score 14"): it becomes the table's value and
    // its description, and the change of the description is sent, which the
    // desktop's accessibility bus passes on to a screen reader (a value
    // change it drops, the table having no numeric value); the announcer
    // shows it as a notification as well.
    void announce(const QString& text);
    // A line that adds to the last one (a review of the hand just told):
    // joined to it while a reader may still be reading it, so neither is
    // cut off.
    void announceMore(const QString& text);
    const QString& lastAnnouncement() const { return announcement_; }

    // The hint's mark: an outline around rect, and a line of text when
    // there is one; nothing when rect is empty and text too.
    // spoken is what assistive technology hears instead of text, when the
    // words must say what the outline shows.
    void setMark(const QRect& rect, const QString& text, const QString& spoken = {});
    void clearMark() { setMark({}, {}); }
    const QRect& markRect() const { return markRect_; }
    const QString& markText() const { return markText_; }

    // A notice on the bare table right of the foundation, clear of every
    // card: a heading, and lines under it; nothing when both are empty. The
    // hint's words are not drawn while it stands.
    void setNotice(const QString& heading, const QString& text);
    void clearNotice() { setNotice({}, {}); }
    const QString& noticeHeading() const { return noticeHeading_; }
    const QString& noticeText() const { return noticeText_; }
    // Where notices and the hint's words are drawn, in table pixels.
    static QRect textArea();

    // Motion: cards are shown travelling to where the rules have already
    // put them. Off, every change shows at once. Any press or key while
    // cards travel lands them at once before it goes where it was meant.
    void setMotionEnabled(bool enabled);
    bool motionEnabled() const { return motionEnabled_; }
    void startMotion(std::vector<CardFlight> flights);
    void finishMotion();
    bool moving() const { return moving_; }
    // The motion's clock in milliseconds; a benchmark holds it still to
    // paint one moment over and over. Default: a steady clock.
    void setMotionClock(std::function<qint64()> clock) { motionNow_ = std::move(clock); }
    // How the table sits on the widget now.
    TableFit fit() const;
    // A rectangle of the table, in widget pixels.
    QRect toWidget(const QRect& tableRect) const { return fit().toWidget(tableRect); }

    bool prepareCards() override;
    void invalidate(int x, int y, int width, int height) override;
    void paintFace(cards::CardId card, int x, int y) override;
    void paintBack(int back, int x, int y) override;

    // Paints the whole widget into p, as a paint event would: the green, and
    // the table on it as fit() places it, with card art drawn at the pixel
    // ratio of p's device times the scale.
    void paintTable(QPainter& p);

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void tell(const QString& line, bool followUp);
    // The art at this pixel ratio; other ratios' art is dropped.
    cards::CardArt& art(qreal ratio);
    // The ratio card art is drawn at on this widget's screen.
    qreal artRatio() const;
    // Draws the notice, if any; returns where the free table below it starts.
    int paintNotice(QPainter& p);
    void invalidateTextArea();
    // One frame of the motion: the next paint, or the end.
    void nextFrame();
    void paintMovers(QPainter& p);

    platform::Executor& pool_;
    std::unique_ptr<cards::CardArt> art_;
    QPainter* painter_ = nullptr;
    qreal paintRatio_ = 1.0;
    // What invalidate() asked for since the last paint, in table pixels.
    QRect pending_;
    TableMotion motion_;
    QElapsedTimer motionClock_;
    std::function<qint64()> motionNow_;
    QTimer* frames_ = nullptr;
    bool motionEnabled_ = false;
    bool moving_ = false;
    // The motion's time at this paint; the back face-down cards show.
    qint64 paintMs_ = 0;
    int back_ = cards::kTableBack;
    QString announcement_;
    SpokenLines spokenLines_;
    QElapsedTimer spokenClock_;
    // Beside the table, made at the first line told (announce).
    QWidget* announcer_ = nullptr;
    QRect markRect_;
    QString markText_;
    QString noticeHeading_;
    QString noticeText_;
};

}  // namespace app

#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

namespace Brellin {

// frmMoving: the credits shown after every report output. It rises from the bottom right
// corner of the screen on its timer, rests, sinks again and closes; its close button ends
// it at any moment.
class FrmMoving : public QWidget {
    Q_OBJECT

public:
    explicit FrmMoving(QWidget *parent = nullptr);

    bool isRising() const { return m_rising; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void timerTick();
    void drawCredits();
    void moveToTop(int top);
    // The bottom right corner: right edge on the screen's right edge, top edge at m_top.
    void placeAtRightEdge();
    // Rests for the given time while window events run; ends early once the window closes.
    void rest(double seconds);

    QTimer *m_timer1;
    QPixmap m_canvas; // the persistent drawing, shown on every repaint
    int m_top = 0; // the window's top in twips of the screen
    bool m_rising = true;
    bool m_closed = false;
    bool m_inTick = false;
};

} // namespace Brellin

#pragma once

// The busy overlay: a child laid over the whole of its owner (a page or dialog) that dims it, shows
// the loading animation with an optional percentage and "Stop Refreshing" button, and keeps the owner
// from closing while it is shown. The owner decides what Stop means; the overlay only emits sigStop(),
// for a click on Stop and for Escape while Stop shows (it takes the keyboard focus then).

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

class WaitWidget : public QWidget
{
    Q_OBJECT
public:
    WaitWidget(bool showStopBtn = false, bool showProgress = false, bool clearBackground = false,
               bool compactPlacement = false);
    ~WaitWidget() override;

    // Makes the overlay a child of the owner and watches the owner's close and resize events. The
    // owner sets the geometry itself right after.
    void setParentWgt(QWidget *owner);
    void setStopBtnVisible(bool visible);
    // The Stop button's text, for an owner whose button does something else than stop a refresh; an
    // empty text gives back "Stop Refreshing".
    void setStopText(const QString &text);
    QString stopText() const;
    void setProgressVisible(bool visible);

    QString progressText() const;

    // A line of text under the animation (for example a count of rows read); empty hides it.
    void setCaption(const QString &text);
    QString caption() const;

    // Shows and raises the overlay over a wait the user may end: the caption says what it waits for, and
    // the button "Stop" (or Escape) emits sigStop(). The progress label is shown as asked.
    void showStoppable(const QString &caption, bool progress);

    // "Logging in to <address>" for one address, "Logging in to <n> devices" for more: what a wait for
    // logins says.
    static QString loginCaption(const QStringList &addresses);

signals:
    void sigStop();

public slots:
    // Shows 1 to 100 as a percentage and lets pending events run once; other values are ignored.
    void slotProgress(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeChildren();
    // While Stop shows, Escape must reach the overlay: it takes the focus from the owner's widgets.
    void takeFocusForStop();
    // Counts this overlay among those that show the shared animation, or no longer.
    void holdMovie(bool hold);

    QLabel *m_pMovieLabel = nullptr;
    QLabel *m_pProgressLabel = nullptr;
    QLabel *m_pCaptionLabel = nullptr;
    QPushButton *m_pStopBtn = nullptr;
    QWidget *m_pOwner = nullptr;
    bool m_bShowStopBtn = false;
    bool m_bCompact = false;
    bool m_bShowProgress = false;
    bool m_bClearBackground = false;
    bool m_bHoldsMovie = false;
};

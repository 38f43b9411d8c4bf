#pragma once

// Base of the program's frameless dialogs: paints its own white background, carries a DialogTitle
// along its top edge (placed by hand, outside any layout), and handles maximise and restore, closing
// from the title bar, moving by the bar and resizing by dragging the edges. Each opening is centred over
// the parent's window, and the dialog keeps its position known (widgets/windowplacement.h).

#include <QDialog>
#include <QRect>

#include <functional>

class DialogTitle;

class DialogEx : public QDialog
{
    Q_OBJECT
public:
    // Edge regions under the cursor, as updateEdgeRegion classifies them.
    enum EdgeRegion
    {
        RegionTop = 0,
        RegionBottom = 1,
        RegionLeft = 2,
        RegionRight = 3,
        RegionTopLeft = 4,
        RegionBottomLeft = 5,
        RegionTopRight = 6,
        RegionBottomRight = 7,
        RegionNone = 9
    };

    explicit DialogEx(QWidget *parent = nullptr);
    ~DialogEx() override;

    // Stores whether the dialog may maximise (and resize by its edges) and shows or hides the button.
    void setMaxBtnVisible(bool visible);

    DialogTitle *titleBar() const { return m_pTitle; }
    bool isMaxWindow() const { return m_bMax; }
    bool canMaximize() const { return m_bCanMax; }
    int edgeRegion() const { return m_nRegion; }

    // Classifies a global cursor position against the edge bands and sets the cursor shape.
    void updateEdgeRegion(const QPoint &globalPos);

    // Test seam for every frameless dialog without a hook of its own (the project dialogs, the about box):
    // while a hook is set, exec() runs no event loop and returns what the hook returns; the hook may fill
    // in and click the dialog first. CMsgDlg and CExitDlg keep their own hooks and fall back to this one.
    using ExecHook = std::function<int(DialogEx *)>;
    static void setExecHook(ExecHook hook);
    int exec() override;

signals:
    void sigisMax(bool isMax);
    void sigCloseWindow();

public slots:
    void OnMaxWindow();
    void OnCloseWindow();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resizeByRegion(const QPoint &globalPos);

    bool m_bMax;
    QRect m_normalRect;
    bool m_bCanMax;
    int m_nRegion;
    bool m_bLeftPressed;
    DialogTitle *m_pTitle;
};

#pragma once

// The "Detection Area" tab of the motion-detection page: the channel's live picture with up to four
// detection areas (each with its sensitivity) or the 22 x 18 detection grid (one sensitivity) drawn over
// it. It owns copies of the motion type, area and grid records; the live view edits the area and grid
// copies in place with the mouse, the tab's buttons and sliders edit them too, and every change is
// reported (sigMotionCfgChanged) so that the page saves it at once. Recorder channels offer the grid only.

#include "device/dev_deviceBean.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionType.h"

#include <QMetaObject>
#include <QSet>
#include <QWidget>

#include <functional>
#include <set>

class CCustomSlider;
class CHoverImgBtn;
class CVideoWidget;
class CVXLineEdit;
class CustomBaseComboBox;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class CMotionAreaWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CMotionAreaWgt(QWidget *parent = nullptr);
    ~CMotionAreaWgt() override;

    // Areas 1 to 4 have buttons.
    static constexpr int kAreaButtons = 4;

    void initAreaCfg(ulong devType, const CDevMotionType &type, const CDevMotionAreas &areas,
                     const CDevMotionGrid &grid);
    // Plays the device's channel in the live view; false (after the error box) when it does not start.
    bool startRealPlay(const CUIDeviceBean &device);
    // The same with the stream opened off the window thread: done(started) runs once it is known
    // (after the error box when it did not start), never after the tab is gone.
    void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done);
    int stopRealPlay();

    const CDevMotionType &typeRecord() const { return m_type; }
    const CDevMotionAreas &areaRecord() const { return m_areas; }
    const CDevMotionGrid &gridRecord() const { return m_grid; }
    CVideoWidget *liveView() const { return m_pLivePlayWgt; }
    // The areas whose buttons are shown, in rising order.
    QList<int> shownAreas() const { return QList<int>(m_shownAreas.begin(), m_shownAreas.end()); }
    int checkedArea() const;

signals:
    void sigEventTypeChange(ulong type);
    // The tab's type, areas and grid, after every change the user makes.
    void sigMotionCfgChanged(const CDevMotionType &type, const CDevMotionAreas &areas, const CDevMotionGrid &grid);

public slots:
    void slotModeChange();
    void slotEventTypeChange(ulong type);
    void slotDrawEnableChange();
    void slotAddAreaBtnClicked();
    void slotArea1BtnClicked();
    void slotArea2BtnClicked();
    void slotArea3BtnClicked();
    void slotArea4BtnClicked();
    void slotArea1DeleteBtnClicked();
    void slotArea2DeleteBtnClicked();
    void slotArea3DeleteBtnClicked();
    void slotArea4DeleteBtnClicked();
    void slotAreaSenChanged();
    void slotAreaSenPressed();
    void slotAreaSenReleased();
    void slotAreaSizeChanged();
    void slotAreaSizePressed();
    void slotAreaSizeReleased();
    void slotGridSenChanged();
    void slotGridSenPressed();
    void slotGridSenReleased();
    void slotAreaSenEditChanged();
    void slotGridSenEditChanged();
    void slotClearAllGrid();
    void slotMotionInfoChanged();
    void slotAreaInfoChanged();
    void slotLineEditChanged();
    void slotShowTip(const QString &text);

private:
    void setupUi();
    void showPlayFailure();
    QWidget *makeSliderRow(QWidget *parent, const char *name, CCustomSlider **slider, CVXLineEdit **edit,
                           QLabel **caption, QLabel **low, QLabel **high);
    void connectAll();
    void disconnectAll();
    // Attaches or detaches a slider's value-changed handler.
    void attachValueHandler(CCustomSlider *slider, bool attach);
    void refreshAreaBtns();
    void showAreaPara(bool enabled, int index);
    void selectArea(int index);
    void deleteArea(int index);
    void reportChange();
    void setDrawButton(bool drawing);
    // Area entry n (0 to 7); null, or an empty entry, outside the list.
    CDevMotionAreas::Entry *entryAt(int entry);
    const CDevMotionAreas::Entry &entryOrNone(int entry) const;

    CDevMotionType m_type;
    CDevMotionAreas m_areas;
    CDevMotionGrid m_grid;
    ulong m_devType = 0;
    std::set<int> m_shownAreas;
    QButtonGroup *m_pAreaGroup = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_areaSenValue;
    QMetaObject::Connection m_sizeValue;
    QMetaObject::Connection m_gridSenValue;

    QFrame *m_pLeftFrame = nullptr;
    QGroupBox *m_pModeGbx = nullptr;
    QLabel *m_pModeLbl = nullptr;
    CustomBaseComboBox *m_pDetModeCbo = nullptr;
    CVideoWidget *m_pLivePlayWgt = nullptr;
    QGroupBox *m_pAreaEditGbx = nullptr;
    CHoverImgBtn *m_pAddAreaBtn = nullptr;
    QGroupBox *m_pAreaAllGbx = nullptr;
    QPushButton *m_pAreaBtns[kAreaButtons] = {};
    CHoverImgBtn *m_pAreaDeleteBtns[kAreaButtons] = {};
    CCustomSlider *m_pSenAreaSlider = nullptr;
    CVXLineEdit *m_pSenAreaEdit = nullptr;
    QWidget *m_pSizeWgt = nullptr;
    CCustomSlider *m_pSizelSlider = nullptr;
    CVXLineEdit *m_pSizeEdit = nullptr;
    QFrame *m_pFrame = nullptr;
    QGroupBox *m_pGridEditGbx = nullptr;
    CCustomSlider *m_pSenGridSlider = nullptr;
    CVXLineEdit *m_pSenGridEdit = nullptr;
    QPushButton *m_pDrawEnableBtn = nullptr;
    QPushButton *m_pClearAreaBtn = nullptr;
    QList<QLabel *> m_captions;
};

#pragma once

// The OSD page of the advanced dialog: which contents (free text, date and time, name, a picture, ...)
// are overlaid in which of up to eight areas, where each area lies (typed, or dragged on the channel's
// live view), and the text style. The dialog fills it from the channel's OSD capability, contents and
// style; every edit is sent at once through sigContentChanged or sigStyleChanged, after which the
// dialog collects the record and hands it to the configuration engine.
//
// adv_osdWgt.cpp holds the form, the style side, the font colour, the picture and the live view;
// adv_osdWgt_table.cpp the content table (its rows are CTableRowData, made ahead by CTableRowPool), the
// content collect and the areas on the live view.

#include "adv/adv_osdPage.h"

#include <QPoint>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CEmbedBtn;
class CTableRowData;
class CTableRowPool;
class CVideoWidget;
class CustomBaseComboBox;
class QColor;
class QComboBox;
class QGroupBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QWidget;

class CAdvOSDWgt : public CAdvOSDPage
{
    Q_OBJECT
public:
    static constexpr int kAreaCount = 8;
    static constexpr int kMaxRows = 8;

    explicit CAdvOSDWgt(QWidget *parent = nullptr);
    ~CAdvOSDWgt() override;

    // Makes the page the dialog's OSD page.
    static void registerPage();

    bool initOSDCfg(qint64 devType, const CDevOsdCap &caps, const CDevOsdContent &content,
                    const CDevOsdStyle &style) override;
    void getOSDStyleCfg(CDevOsdStyle *style) override;
    void getOSDContentCfg(CDevOsdContent *content, const QString &channelName) override;
    CDevShownFields contentShownFields(const QByteArray &saved) const override;
    QString getPicFilePath() const override;
    void updateVideoAreas() override;
    void hideAlignment() override;
    void setOSDEnabled(bool enabled) override;
    bool startRealPlay(const CUIDeviceBean &device) override;
    void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done) override;
    void stopRealPlay() override;

    // Builds the content table from the capability and loads the contents into it; false when the
    // capability offers no table.
    bool initAreaTable();

    // The colour chosen in the colour dialog, or an invalid colour when it was cancelled.
    QColor selectColor(const QColor &initial);
    // Test seam: while set, it answers in place of the colour dialog (an invalid colour cancels).
    using ColorHook = std::function<QColor(const QColor &initial)>;
    static void setColorHook(ColorHook hook);

    CVideoWidget *videoWidget() const { return m_pLivePlayWgt; }
    int selectedArea() const { return m_nSelArea; }
    QPoint areaPosition(int area) const;
    int rowCount() const { return int(m_rows.size()); }
    CTableRowData *row(int index) const;

signals:
    void sigFontColorChanged();

public slots:
    void onAreaPosChanged(ulong area, QPoint pos);
    void onSelectionAreaChanged();
    void onTableHeaderClicked(int section);
    void onCurAreaPosChanged();
    void onCurAreaAlignChanged();
    void onSelectRow(int row);
    void onAreaIDChanged(int row);
    void onShowTip(const QString &text);
    void slotConnectAll();
    void slotDisconnectAll();
    void onColorBtnClicked();
    void onPicFileBtnClicked();
    void showOSDPicArea(bool show);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    // "Upload": the picture is checked before the dialog hands it on.
    void onUploadBtnClicked();

private:
    void setupUi();
    void retranslateUi();
    QWidget *buildStyleGroup();
    QWidget *buildAreaGroup();

    bool isRecorder() const;
    void setPictureWidgetsVisible(bool visible);
    void showFontColor(int rgb, const QString &swatch);
    void showAreaGroup(int area);
    void showMessage(int kind, const QString &text);

    // Content side.
    void deleteRows();
    void loadContents();
    void connectRow(CTableRowData *row);
    void reportDroppedRows(const QVector<int> &dropped);

    // Live view and style group.
    CVideoWidget *m_pLivePlayWgt = nullptr;
    QWidget *m_pStyleGroup = nullptr;
    QLabel *m_pStyleTitleLbl = nullptr;
    QLabel *m_pEffectLbl = nullptr;
    QLabel *m_pFontSizeLbl = nullptr;
    QLabel *m_pFontColorLbl = nullptr;
    QLabel *m_pMinMarginLbl = nullptr;
    QLabel *m_pDateFmtLbl = nullptr;
    QLabel *m_pTimeFmtLbl = nullptr;
    CustomBaseComboBox *m_pFontStyleCbo = nullptr;
    CustomBaseComboBox *m_pFontSizeCbo = nullptr;
    QLineEdit *m_pFontColorEdt = nullptr;
    CustomBaseComboBox *m_pMinMarginCbo = nullptr;
    CustomBaseComboBox *m_pDateFmtCbo = nullptr;
    CustomBaseComboBox *m_pTimeFmtCbo = nullptr;
    CEmbedBtn *m_pColorBtn = nullptr;

    // Content table and area group.
    QTableWidget *m_pTableWidget = nullptr;
    QGroupBox *m_pOSDGbx = nullptr;
    QLabel *m_pXLbl = nullptr;
    QLabel *m_pYLbl = nullptr;
    QLineEdit *m_pOSDXEdit = nullptr;
    QLineEdit *m_pOSDYEdit = nullptr;
    QLabel *m_pAlignLbl = nullptr;
    CustomBaseComboBox *m_pAlignCbo = nullptr;
    QLabel *m_pUploadLbl = nullptr;
    QLineEdit *m_pUploadPicFileEdt = nullptr;
    QPushButton *m_pUploadBtn = nullptr;
    QLabel *m_pNote1Lbl = nullptr;
    CEmbedBtn *m_pPicFileBtn = nullptr;
    QIntValidator *m_pXYValidator = nullptr;
    CTableRowPool *m_pRowPool = nullptr;

    // The values of the last fill; the content and style copies follow every collect.
    CDevOsdCap m_cap;
    CDevOsdContent m_content;
    CDevOsdStyle m_style;
    // Live area positions (1/10000 of the picture), changed by dragging and typing.
    QPoint m_areaPos[kAreaCount];
    // The areas the user moved since the fill, one bit per area.
    quint8 m_movedAreas = 0;
    // The item slots of each area that the rows show (loaded into a row, or written by a collect), one bit
    // per slot: a collect rewrites these from the rows and keeps every other slot as the device holds it.
    std::array<quint8, kAreaCount> m_shownSlots{};
    int m_nSelArea = 0;
    bool m_bFilled = false;
    bool m_bPeopleCount = false;
    qint64 m_lDevType = 0;
    int m_nFontColor = 0;
    QString m_strPicDir;
    std::vector<std::unique_ptr<CTableRowData>> m_rows;
    // The connections slotConnectAll makes and slotDisconnectAll removes.
    QVector<QMetaObject::Connection> m_connections;
    // Rows whose item found no free slot at the last collect, so each loss is reported once.
    QVector<int> m_droppedRows;
};

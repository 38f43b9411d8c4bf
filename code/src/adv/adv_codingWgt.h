#pragma once

// The advanced dialog's encoding page: the channel's capture mode and its main, sub and third stream
// (compression, resolution, frame rate, bit rate and its type, image quality, I-frame interval, GOP,
// smoothing, Z-Comp). The dialog fills it with the channel's encoding capability, stream list and
// capture mode, and on Save has it write the controls back into the stream list; a confirmed change of
// the capture mode is raised at once (sigCaptureModeChanged). While the user edits, the controls of a
// stream follow each other: frame rates are cut at the stream's limit, the bit rate is proposed anew
// from resolution, codec, frame rate and Z-Comp, MJPEG and Z-Comp fix the bit-rate type.

#include "adv/adv_codingPage.h"
#include "adv/adv_codingTables.h"
#include "adv/adv_stagedPage.h"

#include <QList>
#include <QMetaObject>

namespace Ui {
class CAdvCodingWgt;
}

class CClickComboBox;
class CCustomSlider;
class CVXLineEdit;
class CustomBaseComboBox;
class QGroupBox;
class QLabel;
class QWidget;

class CAdvCodingWgt : public CAdvCodingPage, public CAdvStagedPage
{
    Q_OBJECT
public:
    explicit CAdvCodingWgt(QWidget *parent = nullptr, AdvPageBuild build = AdvPageBuild::Whole);
    ~CAdvCodingWgt() override;

    // Makes the dialog build this page for its Encoding entry.
    static void registerPage();

    bool initEncodeCfg(qint64 devType, const CDevEncodeCap &caps, const CDevStreamCfgList &streams,
                       const CDevCaptureMode &captureMode) override;
    void getEncodeCfg(CDevStreamCfgList *streams, qint64 devType) override;
    // Leaves the mode as it was when none is chosen.
    void getCaptureMode(CDevCaptureMode *captureMode, const CDevEncodeCap &caps) override;
    void setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType) override;
    void setStreamGroupsEnabled(bool enabled) override;

    // The controls of one stream (0 main, 1 sub, 2 third), for the dialog's tests and screenshots.
    struct StreamControls
    {
        QGroupBox *group = nullptr;
        CustomBaseComboBox *compress = nullptr;
        CustomBaseComboBox *resolution = nullptr;
        CustomBaseComboBox *frameRate = nullptr;
        CVXLineEdit *bitRate = nullptr;
        QLabel *bitRateRange = nullptr;
        CustomBaseComboBox *bitType = nullptr;
        CCustomSlider *qualitySlider = nullptr;
        CVXLineEdit *quality = nullptr;
        CVXLineEdit *iFrame = nullptr;
        QLabel *iFrameRange = nullptr;
        CustomBaseComboBox *gop = nullptr;
        CCustomSlider *smoothSlider = nullptr;
        QLabel *zcompCaption = nullptr;
        CustomBaseComboBox *zcomp = nullptr;
        // Caption, edit or slider and labels of the I-frame, GOP and smoothing rows, which Z-Comp hides.
        QList<QWidget *> details;
    };
    const StreamControls &stream(int s) const { return m_streams[s]; }
    CClickComboBox *captureCombo() const;
    qint64 maxFrameRate(int s) const { return m_maxFrameRate[s]; }
    qint64 maxMjpegFrameRate(int s) const { return m_maxMjpegFrameRate[s]; }
    qint64 savedBitType(int s) const { return m_savedBitType[s]; }

public slots:
    void onShowTip(const QString &text);

    void onMainCompressChanged();
    void onSubCompressChanaged();
    void onThirdCompressChanged();
    void onMainResolutionChanged();
    void onSubResolutionChanged();
    void onThirdResolutionChanged();
    void onMainFrameRateChanged();
    void onSubFrameRateChanged();
    void onThirdFrameRateChanged();
    void onMainBiteTypeChanged();
    void onSubBitTypeChanged();
    void onThirdBitTypeChanged();
    void onMainZcompChanged();
    void onSubZcompChanged();
    void onThirdZcompChanged();
    void onMainImgSliderChanged();
    void onSubImgSliderChanged();
    void onThirdImgSliderChanged();
    void onMainImgQualityEdtChanged();
    void onSubImgQualityEdtChanged();
    void onThirdImgQualityEdtChanged();
    void onMainBitEdtChanged();
    void onSubBitEdtChanged();
    void onThirdBitEdtChanged();
    void onSubStateChanged(bool checked);
    void onThirdStateChanged(bool checked);
    void slotCaptureModeChanged();
    void onCaptureCboClicked();

    // The proposed bit rate of a stream from its resolution, codec, frame rate and Z-Comp mode.
    void resetMainbyteByOtherparameter();
    void resetSubbyteByOtherparameter();
    void resetThirdbyteByOtherparameter();

protected:
    int stepCount() const override;
    void makeStep(int step) override;

private:
    // The form's last step: fonts, the stream controls, tool tips and texts over the whole form.
    void completeForm();
    void connectHandlers();
    void disconnectHandlers();

    // Fill steps.
    void initStreamGroups(qint64 devType, const QVector<advcoding::StreamEntry> &shown);
    void initCompressCmb(const QVector<advcoding::StreamEntry> &entries);
    void initResolutionCmb(const QVector<advcoding::StreamEntry> &entries);
    void initBitTypeCmb(const QVector<advcoding::StreamEntry> &entries);
    void initImageQuality(const QVector<advcoding::StreamEntry> &entries);
    void initIFrameRange(const QVector<advcoding::StreamEntry> &entries);
    void initGopCmb(const QVector<advcoding::StreamEntry> &entries);
    void initZcompCmb();
    void initCaptureModeCmb(const CDevCaptureMode &captureMode);
    void initBitRate(const QVector<advcoding::StreamEntry> &shown);
    void initFrameRate(qint64 devType, uint32_t captureFps, const QVector<advcoding::StreamEntry> &shown);

    // Rules of one stream.
    void fillFrameRateCmb(int s, qint64 limit);
    void fillZcompCmb(int codec, int s);
    void addZcompModes(int codec, int s);
    void applyCompressRule(int s);
    void applyBitTypeRule(int s);
    void applyZcompRule(int s);
    void resetBitRate(int s);
    void applyBitRateMinimum(int s);
    void applyQualityFromEdit(int s);
    void setGroupExpanded(QGroupBox *group, bool expanded);
    // The frame rate written back for a stream: the chosen one, else what the device sent, else the
    // stream's limit, so that no stream goes back with frame rate 0.
    int frameRateToSave(int s, int loaded) const;
    // What the controls of stream s hold, over the entry they were filled from.
    advcoding::StreamEntry collectStream(int s, const advcoding::StreamEntry &read, qint64 devType);

    Ui::CAdvCodingWgt *ui = nullptr;
    qint64 m_maxFrameRate[advcoding::StreamCount] = {30, 30, 30};
    qint64 m_maxMjpegFrameRate[advcoding::StreamCount] = {5, 5, 5};
    int m_prevCaptureIndex = -1;
    qint64 m_savedBitType[advcoding::StreamCount] = {-1, -1, -1};
    QList<QWidget *> m_zcompWidgets;

    // The settings of the last fill.
    CDevEncodeCap m_cap;
    QVector<advcoding::StreamEntry> m_entries;
    StreamControls m_streams[advcoding::StreamCount];
    QList<QMetaObject::Connection> m_handlers;
    QMetaObject::Connection m_captureHandler;
};

/*
 * Lets the user describe a group of equal channels and proposes a bit rate for it, then sends the
 * group as a CUIChanBean when OK is pressed. A change of resolution, compression, frame rate or
 * smart mode computes a new proposal, from which CountEnviromentValue derives a low, a medium and
 * a high rate; setBitRate then shows the one that the environment box selects. A bit rate typed by
 * hand enters the same path at CountEnviromentValue. The slots write to the controls they listen
 * to, so setChanInfo cuts the connections while it fills the form.
 */
#include "capacity/cap_addDlg.h"

#include "capacity/cap_formParts.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "widgets/custombasecombobox.h"
#include "widgets/formstyle.h"
#include "widgets/vxlineedit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The channel and bit-rate limits of the input fields. The lower bit rate also stands in for an
// empty field when OK is pressed.
constexpr int kMaxChannels = 1024;
constexpr qint64 kMinBitRate = 128;
constexpr qint64 kMaxBitRate = 16384;
constexpr int kStartFrameRate = 25;

// Resolutions of the dialog: the shown text carries the size class, the data is what the bit-rate
// rules take.
const char *const kResolutions[][2] = {{"8640*3840(32MP)", "8640*3840"},
                                       {"4000*4000(16MP)", "4000*4000"},
                                       {"4800*2688(12MP)", "4800*2688"},
                                       {"4000*3000(12MP)", "4000*3000"},
                                       {"3000*3000(9MP)", "3000*3000"},
                                       {"4096*2160(8MP)", "4096*2160"},
                                       {"3840*2160(4K)", "3840*2160"},
                                       {"3072*2048(6MP)", "3072*2048"},
                                       {"3000*2000(6MP)", "3000*2000"},
                                       {"2560*2560(6MP)", "2560*2560"},
                                       {"2592*2048(5MP)", "2592*2048"},
                                       {"2592*1944(5MP)", "2592*1944"},
                                       {"3000*1500(4MP)", "3000*1500"},
                                       {"2592*1520(4MP)", "2592*1520"},
                                       {"2688*1520(4MP)", "2688*1520"},
                                       {"2000*2000(4MP)", "2000*2000"},
                                       {"2560*1440(4MP)", "2560*1440"},
                                       {"2304*1296(3MP)", "2304*1296"},
                                       {"2048*1560(3MP)", "2048*1560"},
                                       {"2048*1536(3MP)", "2048*1536"},
                                       {"2000*1500(3MP)", "2000*1500"},
                                       {"1920*1080(1080P)", "1920*1080"},
                                       {"1280*960(960P)", "1280*960"},
                                       {"960*576(960H)", "960*576"},
                                       {"1600*1200(UXGA)", "1600*1200"},
                                       {"1280*1024(SXGA)", "1280*1024"},
                                       {"1024*768(XGA)", "1024*768"},
                                       {"1280*720(720P)", "1280*720"},
                                       {"720*576(D1)", "720*576"},
                                       {"720*288(HalfD1)", "720*288"},
                                       {"704*576(4CIF)", "704*576"},
                                       {"704*288(2CIF)", "704*288"},
                                       {"352*288(CIF)", "352*288"},
                                       {"176*144(QCIF)", "176*144"},
                                       {"3632*1632", "3632*1632"},
                                       {"1200*536", "1200*536"},
                                       {"960*432", "960*432"}};
// Must equal a shown text of the table above, size class included: findText would otherwise give
// -1 and leave the box without a resolution to compute from.
const char kStartResolution[] = "1920*1080(1080P)";
const int kFrameRates[] = {1, 3, 5, 6, 8, 10, 12, 15, 20, 25, 30, 50, 60};

bool isHighFrameRate(int fps)
{
    // Of the frame rates offered, 50 and 60 fall in this range; 30 does not.
    return fps >= 31 && fps <= 60;
}

qint64 roundUp(qint64 value)
{
    // Negative input becomes 0 first, because the cast to an unsigned type would turn it into a
    // huge rate.
    return qint64(roundUpTo128(uint32_t(qMax<qint64>(0, value))));
}

void selectByData(QComboBox *box, const QVariant &data)
{
    // Data that is not in the box leaves the current selection alone; setting index -1 would empty
    // it.
    const int index = box->findData(data);
    if (index >= 0)
        box->setCurrentIndex(index);
}
} // namespace

// Holds plain pointers to the form's widgets. The widgets belong to their Qt parents, so deleting
// this struct does not delete them.
struct CCapAddDlg::Form
{
    QFrame *oAddChnFrame = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *labels[8] = {};
    QSpinBox *spinBox = nullptr;
    CustomBaseComboBox *oEncodingCbo = nullptr;
    CustomBaseComboBox *oResolutionCbo = nullptr;
    CustomBaseComboBox *oFrameCbo = nullptr;
    CustomBaseComboBox *oZcompCbo = nullptr;
    CustomBaseComboBox *oEnviroCbo = nullptr;
    CVXLineEdit *oBitRateEdt = nullptr;
    QLabel *oBestBitRateLbl = nullptr;
    QFrame *oCapAddStatus = nullptr;
    QPushButton *oOkBtn = nullptr;
    QPushButton *oCancelBtn = nullptr;

    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CCapAddDlg"));
        w->resize(433, 433);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 46, 0, 0);
        layout->setSpacing(0);

        oAddChnFrame = CapForm::named<QFrame>(w, "oAddChnFrame");
        gridLayout = new QGridLayout(oAddChnFrame);
        gridLayout->setContentsMargins(30, 16, 30, 16);
        gridLayout->setHorizontalSpacing(16);
        gridLayout->setVerticalSpacing(12);
        spinBox = CapForm::named<QSpinBox>(oAddChnFrame, "spinBox");
        oEncodingCbo = CapForm::named<CustomBaseComboBox>(oAddChnFrame, "oEncodingCbo");
        oResolutionCbo = CapForm::named<CustomBaseComboBox>(oAddChnFrame, "oResolutionCbo");
        oFrameCbo = CapForm::named<CustomBaseComboBox>(oAddChnFrame, "oFrameCbo");
        oZcompCbo = CapForm::named<CustomBaseComboBox>(oAddChnFrame, "oZcompCbo");
        oEnviroCbo = CapForm::named<CustomBaseComboBox>(oAddChnFrame, "oEnviroCbo");
        oBitRateEdt = CapForm::named<CVXLineEdit>(oAddChnFrame, "oBitRateEdt");
        oBestBitRateLbl = CapForm::named<QLabel>(oAddChnFrame, "oBestBitRateLbl");
        // The order here is the row order, and labels[row] captions fields[row]: moving a field
        // means moving its text in retranslateUi too, and the smart-mode row must stay the fifth,
        // as the constructor captions labels[4].
        QWidget *fields[] = {spinBox,   oEncodingCbo, oResolutionCbo, oFrameCbo,
                             oZcompCbo, oEnviroCbo,   oBitRateEdt,    oBestBitRateLbl};
        for (int row = 0; row < 8; ++row) {
            labels[row] = CapForm::named<QLabel>(oAddChnFrame, "label");
            labels[row]->setObjectName(QStringLiteral("label_%1").arg(row + 1));
            fields[row]->setMinimumSize(200, 30);
            gridLayout->addWidget(labels[row], row, 0);
            gridLayout->addWidget(fields[row], row, 1);
        }
        layout->addWidget(oAddChnFrame, 1);

        oCapAddStatus = CapForm::named<QFrame>(w, "oCapAddStatus");
        oCapAddStatus->setFixedHeight(49);
        auto *buttons = new QHBoxLayout(oCapAddStatus);
        buttons->setContentsMargins(16, 0, 16, 0);
        buttons->setSpacing(10);
        buttons->addStretch(1);
        oOkBtn = CapForm::named<QPushButton>(oCapAddStatus, "oOkBtn");
        oCancelBtn = CapForm::named<QPushButton>(oCapAddStatus, "oCancelBtn");
        for (QPushButton *button : {oOkBtn, oCancelBtn}) {
            button->setFixedSize(81, 30);
            buttons->addWidget(button);
        }
        layout->addWidget(oCapAddStatus);

        QWidget::setTabOrder(spinBox, oEncodingCbo);
        QWidget::setTabOrder(oEncodingCbo, oResolutionCbo);
        QWidget::setTabOrder(oResolutionCbo, oFrameCbo);
        QWidget::setTabOrder(oFrameCbo, oZcompCbo);
        QWidget::setTabOrder(oZcompCbo, oBitRateEdt);
        QWidget::setTabOrder(oBitRateEdt, oOkBtn);
    }

    // labels[4] is left out, because its text depends on the product and is set by the
    // constructor.
    void retranslateUi(QDialog *w)
    {
        Q_UNUSED(w)
        labels[0]->setText(CCapAddDlg::tr("Channel Number"));
        labels[1]->setText(CCapAddDlg::tr("Compression"));
        labels[2]->setText(CCapAddDlg::tr("Resolution"));
        labels[3]->setText(CCapAddDlg::tr("Frame Rate"));
        labels[5]->setText(CCapAddDlg::tr("Environmental Complexity"));
        labels[6]->setText(CCapAddDlg::tr("Bit Rate(Kbps)"));
        labels[7]->setText(CCapAddDlg::tr("Best Bit Rate(Kbps)"));
        oOkBtn->setText(CCapAddDlg::tr("OK"));
        oCancelBtn->setText(CCapAddDlg::tr("Cancel"));
    }
};

CCapAddDlg::CCapAddDlg(QWidget *parent, int mode)
    : DialogEx(parent)
    , ui(new Form)
    , m_iMode(mode)
    , m_lMidBitRate(-1)
    , m_lMinBitRate(-1)
    , m_lMaxBitRate(-1)
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    setMaxBtnVisible(false);
    ui->spinBox->setRange(1, kMaxChannels);
    // Stepping up from 1024 goes on at 1, and stepping down from 1 goes to 1024.
    ui->spinBox->setWrapping(true);
    ui->spinBox->setValue(1);
    ui->oBitRateEdt->setRange(kMaxBitRate, kMinBitRate);
    ui->oCapAddStatus->setObjectName(QStringLiteral("oDialogStatus"));
    // The boxes are filled and the first rate computed before the inputs are connected. Connected
    // earlier, the first entry added to a box would already start a calculation while other boxes
    // are still empty.
    fillBoxes();
    resetBitRateByOtherparameter();
    connectInputs();

    const QString smartName = CCustomizedProduct::instance()->product().zcompname;
    // The built-in name goes through tr(); a product's own name is shown exactly as configured.
    const bool builtIn = smartName.isEmpty() || smartName == QLatin1String("Smart Encoding");
    ui->labels[4]->setText(builtIn ? tr("Smart Encoding") : smartName);

    applyVxFormLook(this);
    // Qt ties on_oOkBtn_clicked and on_oCancelBtn_clicked to the buttons by object name, so a
    // button and its slot can only be renamed together, and the buttons must exist by now.
    QMetaObject::connectSlotsByName(this);
}

CCapAddDlg::~CCapAddDlg()
{
    delete ui;
}

void CCapAddDlg::fillBoxes()
{
    // The data is the format number handed to the bit-rate functions. MJPEG must stay the first
    // entry, because updateEnviroEnabled recognises it by index 0.
    ui->oEncodingCbo->addItem(QStringLiteral("MJPEG"), 0);
    ui->oEncodingCbo->addItem(QStringLiteral("H.264"), 1);
    ui->oEncodingCbo->addItem(QStringLiteral("H.265"), 2);
    ui->oEncodingCbo->setCurrentIndex(1);

    for (const auto &resolution : kResolutions)
        ui->oResolutionCbo->addItem(QLatin1String(resolution[0]), QLatin1String(resolution[1]));
    ui->oResolutionCbo->setCurrentIndex(ui->oResolutionCbo->findText(QLatin1String(kStartResolution)));

    for (int fps : kFrameRates)
        ui->oFrameCbo->addItem(QString::number(fps), fps);
    selectByData(ui->oFrameCbo, kStartFrameRate);

    // Off must stay first for the same test by index; CountEnviromentValue goes by the data
    // instead.
    ui->oZcompCbo->addItem(tr("Off"), 0);
    ui->oZcompCbo->addItem(tr("Basic Mode"), 1);
    ui->oZcompCbo->addItem(tr("Advanced Mode"), 2);
    ui->oZcompCbo->setCurrentIndex(0);

    ui->oEnviroCbo->addItem(tr("Low"), 0);
    ui->oEnviroCbo->addItem(tr("Medium"), 1);
    ui->oEnviroCbo->addItem(tr("High"), 2);
    // Medium sits at index 1, which CountEnviromentValue also relies on when it puts the box back.
    ui->oEnviroCbo->setCurrentIndex(1);
}

// Stores each connection so that disconnectInputs can remove exactly these. Each further call
// needs a disconnectInputs before it, or a change would run its slot twice.
void CCapAddDlg::connectInputs()
{
    // The signal has a second overload in Qt 5, so the int form has to be named.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    for (QComboBox *box : {static_cast<QComboBox *>(ui->oResolutionCbo), static_cast<QComboBox *>(ui->oEncodingCbo),
                           static_cast<QComboBox *>(ui->oFrameCbo), static_cast<QComboBox *>(ui->oZcompCbo)})
        m_inputConnections << connect(box, changed, this, &CCapAddDlg::resetBitRateByOtherparameter);
    // The environment only chooses among the three rates already computed, so it goes straight to
    // setBitRate without a new proposal.
    m_inputConnections << connect(ui->oEnviroCbo, changed, this, &CCapAddDlg::setBitRate);
    m_inputConnections << connect(ui->oBitRateEdt, &QLineEdit::editingFinished, this,
                                  &CCapAddDlg::CountEnviromentValue);
}

void CCapAddDlg::disconnectInputs()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_inputConnections))
        disconnect(connection);
    // Emptied so that the next connectInputs starts a fresh list and no dead connections pile up.
    m_inputConnections.clear();
}

QString CCapAddDlg::resolutionData() const
{
    // The data is the bare size, "1920*1080", without the size class in the shown text
    // "1920*1080(1080P)".
    return ui->oResolutionCbo->currentData().toString();
}

qint64 CCapAddDlg::proposedBitRate() const
{
    const QString resolution = resolutionData();
    const int format = ui->oEncodingCbo->currentData().toInt();
    // Two steps: resolution and compression give a reference rate, which frame rate and smart mode
    // then turn into the recommended one.
    const uint32_t reference = getDefaultBitRate(resolution, format);
    return qint64(getRecommendBitRate(resolution, reference, format, ui->oFrameCbo->currentData().toInt(),
                                      ui->oZcompCbo->currentData().toUInt()));
}

void CCapAddDlg::updateEnviroEnabled()
{
    ui->oEnviroCbo->setEnabled(true);
    // The environment matters only with smart encoding on and a compression other than MJPEG. The
    // test uses indexes, so it depends on the entry order in fillBoxes.
    if (ui->oEncodingCbo->currentIndex() == 0 || ui->oZcompCbo->currentIndex() == 0)
        ui->oEnviroCbo->setEnabled(false);
}

void CCapAddDlg::resetBitRateByOtherparameter()
{
    const qint64 proposed = proposedBitRate();
    updateEnviroEnabled();
    // The field has to be written before CountEnviromentValue runs, which reads its starting rate
    // from there.
    ui->oBitRateEdt->setText(QString::number(proposed));
    // Needed for smart mode Off, where CountEnviromentValue returns without writing this label.
    ui->oBestBitRateLbl->setText(QString::number(proposed));
    CountEnviromentValue();
}

void CCapAddDlg::CountEnviromentValue()
{
    // The number now in the field is taken as the medium rate, whether proposed or typed; an empty
    // field reads as 0.
    const qint64 typed = ui->oBitRateEdt->text().toLongLong();
    // The upper bound of basic smart encoding: the H.264 reference of the resolution, raised by half for
    // high frame rates, whatever compression is chosen.
    qint64 cap = qint64(getDefaultBitRate(resolutionData(), ENCODE_H264));
    // At 50 or 60 frames per second a reference of 4000 gives a cap of 6000.
    if (isHighFrameRate(ui->oFrameCbo->currentData().toInt()))
        cap = qint64(double(cap) * 1.5);
    switch (ui->oZcompCbo->currentData().toInt()) {
    case 0:
        // Has to be stored before the index changes: if the box was not on Medium, setCurrentIndex
        // runs setBitRate at once, and that writes m_lMidBitRate back into the field.
        m_lMidBitRate = typed;
        ui->oEnviroCbo->setCurrentIndex(1);
        // Leaves without setBitRate, so a rate typed with smart mode off does not overwrite the
        // best rate shown below it.
        return;
    case 1:
        m_lMidBitRate = typed;
        // Low is 4/15 of the medium rate and high is 4/3, in whole numbers: 3000 gives 800 and
        // 4000 before roundUp. Multiplying before dividing keeps the precision, as 4 / 15 alone
        // would be 0. Both are held to the cap.
        m_lMinBitRate = qMin(roundUp(4 * typed / 15), cap);
        m_lMaxBitRate = qMin(roundUp(4 * typed / 3), cap);
        break;
    default:
        m_lMidBitRate = typed;
        // Low is a fifth and high one and a half times the medium rate, so 3000 gives 600 and 4500
        // before roundUp; the cap does not apply in this mode.
        m_lMinBitRate = roundUp(typed / 5);
        m_lMaxBitRate = roundUp(qint64(double(typed) * 1.5));
        break;
    }
    setBitRate();
}

void CCapAddDlg::setBitRate()
{
    // Medium is the starting value, so an entry other than Low or High shows the medium rate.
    qint64 value = m_lMidBitRate;
    switch (ui->oEnviroCbo->currentData().toInt()) {
    case 0:
        value = m_lMinBitRate;
        break;
    case 2:
        value = m_lMaxBitRate;
        break;
    default:
        break;
    }
    // setText does not emit editingFinished, so this write does not lead back into
    // CountEnviromentValue.
    ui->oBitRateEdt->setText(QString::number(value));
    ui->oBestBitRateLbl->setText(QString::number(value));
}

CUIChanBean CCapAddDlg::getChanBean()
{
    // Starts from the stored bean, so fields without a control here keep what it held; the result
    // is stored again for the next call.
    CUIChanBean bean = m_oChanBean;
    bean.m_lChanNum = ui->spinBox->value();
    bean.m_strDevType = QStringLiteral("IPC");
    // The shown text is stored, size class included, and setChanInfo looks it up by that text, so
    // changing a text in kResolutions makes groups stored with the old one unmatched.
    bean.m_strResolution = ui->oResolutionCbo->currentText();
    bean.m_strFrameRate = ui->oFrameCbo->currentText();
    bean.m_lBitRate = ui->oBitRateEdt->text().toLongLong();
    bean.m_lBestBitRate = ui->oBestBitRateLbl->text().toLongLong();
    // The rate of the whole group: 16 channels at 4096 give 65536.
    bean.m_lTotalBitRate = bean.m_lBitRate * bean.m_lChanNum;
    bean.m_lEncodeFormat = ui->oEncodingCbo->currentData().toLongLong();
    bean.m_lSmartMode = ui->oZcompCbo->currentData().toLongLong();
    bean.m_lEnvironment = ui->oEnviroCbo->currentData().toLongLong();
    m_oChanBean = bean;
    return bean;
}

void CCapAddDlg::setChanInfo(const CUIChanBean &bean)
{
    // With the inputs connected, each selection below would compute a new rate from a half-filled
    // form, and passing through smart mode Off would put the environment back to Medium.
    disconnectInputs();
    ui->spinBox->setValue(int(bean.m_lChanNum));
    // A resolution or a number that its box does not offer leaves that box as it was.
    const int resolution = ui->oResolutionCbo->findText(bean.m_strResolution);
    if (resolution >= 0)
        ui->oResolutionCbo->setCurrentIndex(resolution);
    selectByData(ui->oFrameCbo, bean.m_strFrameRate.toInt());
    selectByData(ui->oEncodingCbo, int(bean.m_lEncodeFormat));
    selectByData(ui->oZcompCbo, int(bean.m_lSmartMode));
    selectByData(ui->oEnviroCbo, int(bean.m_lEnvironment));
    // -1 marks a group without a best rate, and its plain bit rate is shown in that place.
    const qint64 best = bean.m_lBestBitRate == -1 ? bean.m_lBitRate : bean.m_lBestBitRate;
    ui->oBestBitRateLbl->setText(QString::number(best));
    ui->oBitRateEdt->setText(QString::number(proposedBitRate()));
    CountEnviromentValue();
    // Reconnected last, after CountEnviromentValue, which may itself change the environment box.
    connectInputs();
}

void CCapAddDlg::on_oOkBtn_clicked()
{
    // An empty field would be read as 0 by getChanBean, so the lowest permitted rate, 128, is
    // filled in first.
    if (ui->oBitRateEdt->text().isEmpty())
        ui->oBitRateEdt->setText(QString::number(kMinBitRate));
    CUIChanBean bean = getChanBean();
    // Sent before accept(), so a directly connected receiver has the group by the time the dialog
    // ends.
    emit sigChanInfo(bean);
    // OK ends the dialog in both modes: left open with the same values, a second OK stored the group
    // twice.
    accept();
}

void CCapAddDlg::on_oCancelBtn_clicked()
{
    reject();
}

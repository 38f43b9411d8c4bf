/*
 * Builds and drives the detail page of one app: icon, name, version rows, two pictures, an
 * introduction and a main button that shares its place with a progress bar. The widgets live in a
 * nested struct that the constructor fills, labels and then wires, in that order. Setters push
 * plain values into the labels, while the state setter picks which rows show, what the main button
 * says and whether it can be pressed. The page downloads nothing itself: a click swaps the button
 * for the bar and emits a signal, and the owner reports back through the start, progress, finished
 * and failed methods.
 */
#include "apps/app_softWareDetailWgt.h"

#include "apps/app_types.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// The fixed 120 by 14 box keeps a row's layout still when its text changes; text wider than the
// box is cut off.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(120, 14);
    return label;
}

// A minWidth of 0 leaves the label at its natural width. A positive value is only a lower bound,
// so a longer translated caption can still widen it.
QLabel *captionLabel(QWidget *parent, const char *name, int minWidth = 0)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    if (minWidth > 0)
        label->setMinimumWidth(minWidth);
    return label;
}

// The @line@ placeholder is replaced by styleSheetWithNamedColours before Qt parses the sheet; the
// raw form is not valid style sheet syntax.
QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(14);
    line->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @line@;")));
    return line;
}
} // namespace

// Holds bare pointers to the page's widgets. The widgets belong to the page through Qt parenting,
// so this struct has no destructor work, and the pointers are null until setupUi has run.
struct CSoftWareDetailWgt::Form
{
    QPushButton *oBackBtn = nullptr;
    QLabel *oIconLbl = nullptr;
    QLabel *oAppName = nullptr;
    QFrame *oNewVersionframe = nullptr;
    QLabel *label_7 = nullptr;
    QLabel *oNewSizeLbl = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *oNewVersionLbl = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *oNewTimeLbl = nullptr;
    QPushButton *oNewVwersionBtn = nullptr;
    QFrame *oNowframe = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *oNowSizeLbl = nullptr;
    QLabel *oNowVerLbl = nullptr;
    QLabel *oVersionLbl = nullptr;
    QLabel *oErrorLbl = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *oDetailsBtn = nullptr;
    QLabel *oLeftLbl = nullptr;
    QLabel *oRightLbl = nullptr;
    QLabel *label_4 = nullptr;
    QTextEdit *introduction = nullptr;

    // Creates and lays out the widgets without their translated captions, which retranslateUi
    // sets. Object names matter here: connectSlotsByName finds the main button by its name, and
    // style sheets can select on them.
    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CSoftWareDetailWgt"));
        w->resize(1225, 658);
        w->setMinimumSize(1055, 500);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(20, 12, 20, 0);
        layout->setSpacing(10);

        oBackBtn = new QPushButton(w);
        oBackBtn->setObjectName(QStringLiteral("oBackBtn"));
        oBackBtn->setFixedSize(28, 28);
        oBackBtn->setCursor(Qt::PointingHandCursor);
        layout->addWidget(oBackBtn);

        auto *head = new QHBoxLayout();
        head->setSpacing(16);
        oIconLbl = new QLabel(w);
        oIconLbl->setObjectName(QStringLiteral("oIconLbl"));
        oIconLbl->setFixedSize(90, 90);
        // The pixmap is stretched to fill the 90 by 90 label, so an icon that is not square comes
        // out distorted.
        oIconLbl->setScaledContents(true);
        head->addWidget(oIconLbl);
        auto *column = new QVBoxLayout();
        column->setSpacing(4);
        oAppName = new QLabel(w);
        oAppName->setObjectName(QStringLiteral("oAppName"));
        oAppName->setFixedHeight(28);
        QFont nameFont = oAppName->font();
        nameFont.setPixelSize(20);
        oAppName->setFont(nameFont);
        column->addWidget(oAppName);

        QFont rowFont = w->font();
        rowFont.setPixelSize(12);
        oNewVersionframe = new QFrame(w);
        oNewVersionframe->setObjectName(QStringLiteral("oNewVersionframe"));
        oNewVersionframe->setMaximumHeight(40);
        // Set on the frame before its labels exist; they take over the 12 pixel font as its
        // children, so no label needs its own call.
        oNewVersionframe->setFont(rowFont);
        auto *newRow = new QHBoxLayout(oNewVersionframe);
        newRow->setContentsMargins(0, 0, 0, 0);
        label_7 = captionLabel(oNewVersionframe, "label_7");
        oNewSizeLbl = valueLabel(oNewVersionframe, "oNewSizeLbl");
        label_5 = captionLabel(oNewVersionframe, "label_5", 80);
        oNewVersionLbl = valueLabel(oNewVersionframe, "oNewVersionLbl");
        label_8 = captionLabel(oNewVersionframe, "label_8", 80);
        oNewTimeLbl = valueLabel(oNewVersionframe, "oNewTimeLbl");
        oNewVwersionBtn = new QPushButton(oNewVersionframe);
        oNewVwersionBtn->setObjectName(QStringLiteral("oNewVwersionBtn"));
        oNewVwersionBtn->setFixedHeight(20);
        oNewVwersionBtn->setMinimumWidth(80);
        oNewVwersionBtn->setCursor(Qt::PointingHandCursor);
        newRow->addWidget(label_7);
        newRow->addWidget(oNewSizeLbl);
        newRow->addWidget(separator(oNewVersionframe, "line_4"));
        newRow->addWidget(label_5);
        newRow->addWidget(oNewVersionLbl);
        newRow->addWidget(separator(oNewVersionframe, "line"));
        newRow->addWidget(label_8);
        newRow->addWidget(oNewTimeLbl);
        newRow->addWidget(oNewVwersionBtn);
        newRow->addStretch(1);
        column->addWidget(oNewVersionframe);

        oNowframe = new QFrame(w);
        oNowframe->setObjectName(QStringLiteral("oNowframe"));
        oNowframe->setMaximumHeight(40);
        oNowframe->setFont(rowFont);
        auto *nowRow = new QHBoxLayout(oNowframe);
        nowRow->setContentsMargins(0, 0, 0, 0);
        label_2 = captionLabel(oNowframe, "label_2");
        oNowSizeLbl = valueLabel(oNowframe, "oNowSizeLbl");
        oNowVerLbl = captionLabel(oNowframe, "oNowVerLbl", 80);
        oVersionLbl = valueLabel(oNowframe, "oVersionLbl");
        nowRow->addWidget(label_2);
        nowRow->addWidget(oNowSizeLbl);
        nowRow->addWidget(separator(oNowframe, "line_2"));
        nowRow->addWidget(oNowVerLbl);
        nowRow->addWidget(oVersionLbl);
        nowRow->addStretch(1);
        column->addWidget(oNowframe);
        column->addStretch(1);
        head->addLayout(column);

        oErrorLbl = new QLabel(w);
        oErrorLbl->setObjectName(QStringLiteral("oErrorLbl"));
        oErrorLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @appError@;")));
        head->addWidget(oErrorLbl);
        // This stretch pushes the bar and the button to the right edge. Both are 120 by 35, so
        // swapping one for the other moves nothing else in the header.
        head->addStretch(1);
        progressBar = new QProgressBar(w);
        progressBar->setObjectName(QStringLiteral("oprogressBar"));
        progressBar->setFixedSize(120, 35);
        // With this range the value is the percentage itself; QProgressBar ignores a value outside
        // 0 to 100 and keeps the one it has.
        progressBar->setRange(0, 100);
        progressBar->setValue(0);
        progressBar->setAlignment(Qt::AlignCenter);
        head->addWidget(progressBar);
        oDetailsBtn = new QPushButton(w);
        oDetailsBtn->setObjectName(QStringLiteral("oDetailsBtn"));
        oDetailsBtn->setFixedSize(120, 35);
        oDetailsBtn->setCursor(Qt::PointingHandCursor);
        head->addWidget(oDetailsBtn);
        layout->addLayout(head);

        auto *pictures = new QHBoxLayout();
        pictures->setSpacing(16);
        oLeftLbl = new QLabel(w);
        oLeftLbl->setObjectName(QStringLiteral("oLeftLbl"));
        oRightLbl = new QLabel(w);
        oRightLbl->setObjectName(QStringLiteral("oRightLbl"));
        for (QLabel *picture : {oLeftLbl, oRightLbl}) {
            picture->setMinimumWidth(516);
            picture->setFixedHeight(317);
            // Pictures are centred at their own size, not scaled; one larger than the label is
            // cropped.
            picture->setAlignment(Qt::AlignCenter);
            pictures->addWidget(picture);
        }
        layout->addLayout(pictures);

        label_4 = new QLabel(w);
        label_4->setObjectName(QStringLiteral("label_4"));
        QFont captionFont = label_4->font();
        captionFont.setPixelSize(13);
        label_4->setFont(captionFont);
        layout->addWidget(label_4);
        introduction = new QTextEdit(w);
        introduction->setObjectName(QStringLiteral("oIntroductionTxt"));
        introduction->setReadOnly(true);
        introduction->setFrameShape(QFrame::NoFrame);
        // Stretch factor 1 gives the introduction the spare height when the window grows, as the
        // rows above take none by factor.
        layout->addWidget(introduction, 1);
        layout->addWidget(new QSizeGrip(w), 0, Qt::AlignRight | Qt::AlignBottom);
    }

    // Needs the widgets made by setupUi. The caption of oNowVerLbl set here is only a start value,
    // since setAppState rewrites it for each state it handles.
    void retranslateUi()
    {
        label_7->setText(CSoftWareDetailWgt::tr("Size:"));
        label_2->setText(CSoftWareDetailWgt::tr("Size:"));
        label_5->setText(CSoftWareDetailWgt::tr("New version:"));
        label_8->setText(CSoftWareDetailWgt::tr("Release date:"));
        oNewVwersionBtn->setText(CSoftWareDetailWgt::tr("New features"));
        oNowVerLbl->setText(CSoftWareDetailWgt::tr("Version:"));
        oErrorLbl->setText(CSoftWareDetailWgt::tr("(DownLoad Failed)"));
        label_4->setText(CSoftWareDetailWgt::tr("Introduction:"));
    }
};

CSoftWareDetailWgt::CSoftWareDetailWgt(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_ulState(APP_STATE_NONE)
{
    ui->setupUi(this);
    ui->retranslateUi();
    // Connects on_oDetailsBtn_clicked by matching its name to the child called oDetailsBtn. It
    // must follow setupUi, and renaming either the slot or the child silently breaks the main
    // button.
    QMetaObject::connectSlotsByName(this);
    ui->oNewVersionframe->hide();
    ui->progressBar->hide();
    ui->oErrorLbl->hide();
    ui->progressBar->setObjectName(QStringLiteral("oPorgressBar"));
    connect(ui->oBackBtn, &QPushButton::clicked, this, &CSoftWareDetailWgt::sigBackWgt);
    connect(ui->oNewVwersionBtn, &QPushButton::clicked, this, &CSoftWareDetailWgt::sigNewVersionBtnClicked);
    // Tool tips repeat the captions in case a narrow layout cuts them, so this has to run after
    // retranslateUi has set the texts.
    for (QWidget *widget : {static_cast<QWidget *>(ui->label_7), static_cast<QWidget *>(ui->label_2),
                            static_cast<QWidget *>(ui->label_5), static_cast<QWidget *>(ui->label_8)})
        widget->setToolTip(static_cast<QLabel *>(widget)->text());
    ui->oNewVwersionBtn->setToolTip(ui->oNewVwersionBtn->text());
    // Fits the button to its translated text plus 12 pixels, but not below 80: a 60 pixel text
    // gives 72 and stays at 80, a 90 pixel text gives 102.
    ui->oNewVwersionBtn->setMinimumWidth(
        qMax(80, ui->oNewVwersionBtn->fontMetrics().horizontalAdvance(ui->oNewVwersionBtn->text()) + 12));
    ui->oErrorLbl->setToolTip(ui->oErrorLbl->text());
}

CSoftWareDetailWgt::~CSoftWareDetailWgt()
{
    // Frees only the struct of pointers; the widgets are deleted afterwards by the QWidget base as
    // its children.
    delete ui;
}

void CSoftWareDetailWgt::setAppIcon(const QString &path)
{
    ui->oIconLbl->setPixmap(QPixmap(path));
}

void CSoftWareDetailWgt::setAppName(const QString &name)
{
    ui->oAppName->setText(name);
}

void CSoftWareDetailWgt::setIntroduction(const QString &text)
{
    // QTextEdit::setText guesses the format, so text that looks like HTML is shown as rich text.
    // Percent signs in the text survive, as arg substitutes only once.
    ui->introduction->setText(tr("%1").arg(text));
}

void CSoftWareDetailWgt::setDetailPics(const QString &left, const QString &right)
{
    ui->oLeftLbl->setPixmap(QPixmap(left));
    ui->oRightLbl->setPixmap(QPixmap(right));
}

void CSoftWareDetailWgt::setNowVersion(const QString &version)
{
    ui->oVersionLbl->setText(version);
}

void CSoftWareDetailWgt::setNowSize(quint32 sizeMiB)
{
    ui->oNowSizeLbl->setText(QStringLiteral("%1MB").arg(sizeMiB));
}

void CSoftWareDetailWgt::setNewVersion(const QString &version)
{
    ui->oNewVersionLbl->setText(version);
}

void CSoftWareDetailWgt::setNewSize(quint32 sizeMiB)
{
    ui->oNewSizeLbl->setText(QStringLiteral("%1MB").arg(sizeMiB));
}

void CSoftWareDetailWgt::setNewTime(const QString &date)
{
    ui->oNewTimeLbl->setText(date);
}

// Sets the dynamic property "state" that style sheet rules can select on. Qt does not re-evaluate
// such rules when a property changes, so the button is unpolished and polished again to take the
// new look.
void CSoftWareDetailWgt::setButtonState(const QString &state)
{
    ui->oDetailsBtn->setProperty("state", state);
    ui->oDetailsBtn->style()->unpolish(ui->oDetailsBtn);
    ui->oDetailsBtn->style()->polish(ui->oDetailsBtn);
}

// Sets rows, caption and button for a state. It leaves the progress bar and the button's
// visibility alone, so a state that arrives during a download changes only the hidden button and
// the rows.
void CSoftWareDetailWgt::setAppState(quint32 state)
{
    ui->oDetailsBtn->setEnabled(true);
    switch (state) {
    case APP_STATE_DOWNLOAD:
        ui->oNowVerLbl->setText(tr("Version:"));
        ui->oNowframe->hide();
        ui->oNewVersionframe->show();
        ui->oDetailsBtn->setText(tr("Download"));
        m_ulState = state;
        break;
    case APP_STATE_UPGRADE:
        ui->oNowVerLbl->setText(tr("Installed version:"));
        ui->oNowframe->show();
        ui->oNewVersionframe->show();
        ui->oDetailsBtn->setText(tr("Upgrade"));
        m_ulState = state;
        break;
    case APP_STATE_OPEN:
        ui->oNowVerLbl->setText(tr("Version:"));
        ui->oNowframe->show();
        ui->oNewVersionframe->hide();
        ui->oDetailsBtn->setText(tr("Open"));
        m_ulState = state;
        break;
    // m_ulState keeps its earlier value here and for APP_STATE_UNAVAILABLE; the disabled button
    // cannot be clicked, so that value is not acted on meanwhile.
    case APP_STATE_ERROR:
        ui->oNowVerLbl->setText(tr("Version:"));
        ui->oNowframe->hide();
        ui->oNewVersionframe->hide();
        ui->oDetailsBtn->setText(tr("Network Error"));
        ui->oDetailsBtn->setEnabled(false);
        break;
    case APP_STATE_UNAVAILABLE:
        ui->oNowVerLbl->setText(tr("Version:"));
        ui->oNowframe->hide();
        ui->oNewVersionframe->hide();
        ui->oDetailsBtn->setText(tr("Unavailable"));
        ui->oDetailsBtn->setEnabled(false);
        break;
    // A state without a case, such as APP_STATE_INSTALL, leaves rows, caption and style as they
    // were; only the enabling above has taken effect.
    default:
        return;
    }
    setButtonState(appStateName(state));
}

// Brings the button back with its old caption. m_ulState is not touched, so after a failed
// download or upgrade the next click starts another attempt.
void CSoftWareDetailWgt::showDownloadFailed()
{
    ui->oErrorLbl->show();
    ui->progressBar->setValue(0);
    ui->progressBar->hide();
    ui->oDetailsBtn->show();
}

void CSoftWareDetailWgt::hideErrorLbl()
{
    ui->oErrorLbl->hide();
}

void CSoftWareDetailWgt::on_oDetailsBtn_clicked()
{
    // Only these two states begin a transfer, so only they swap the button for the bar and clear
    // an old error. In other states, such as open or install, the button stays and just the signal
    // goes out.
    if (m_ulState == APP_STATE_DOWNLOAD || m_ulState == APP_STATE_UPGRADE) {
        ui->progressBar->show();
        ui->oDetailsBtn->hide();
        ui->oErrorLbl->hide();
    }
    emit sigDetailBtnClicked();
}

// Shows the same swap as a click does, for a download that was started elsewhere than on this
// page's button.
void CSoftWareDetailWgt::slotStartDownload()
{
    ui->progressBar->show();
    ui->oDetailsBtn->hide();
}

void CSoftWareDetailWgt::slotSetProgress(qint64 percent)
{
    ui->progressBar->setValue(int(percent));
}

// Turns the button into Install directly, because setAppState has no case for that state. Storing
// APP_STATE_INSTALL last makes the next click emit the signal without bringing the progress bar
// back.
void CSoftWareDetailWgt::slotDownloadFinished()
{
    ui->progressBar->hide();
    setButtonState(QStringLiteral("Install"));
    ui->oDetailsBtn->setText(tr("Install"));
    ui->oDetailsBtn->show();
    m_ulState = APP_STATE_INSTALL;
}

/*
 * Lays out the About box and fills it from the product data, falling back to the build's own
 * values where version or inversion is empty. The constructor prepares the update text before it
 * installs the event filter on the version label, so a press always finds it ready. That press
 * opens a nested modal version dialog, and the About box stays open beneath it.
 */
#include "shell/vx_aboutDlg.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "shell/vx_buildInfo.h"
#include "shell/vx_versionDlg.h"
#include "widgets/vxstylesheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {} // namespace

// Holds plain pointers only. The widgets and layouts belong to the dialog through Qt's parent
// links, so deleting the Form does not delete them.
struct CAboutDlg::Form
{
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *oLogoLabel = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *nameLayout = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *oAppNameLabel = nullptr;
    QHBoxLayout *versionLayout = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *oAppVersionLabel = nullptr;

    void setupUi(QDialog *dlg)
    {
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("CAboutDlg"));
        dlg->setFixedSize(520, 230);
        const QFont font(QStringLiteral("微软雅黑"));

        horizontalLayout = new QHBoxLayout(dlg);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // Room for the dialog base's 30-px title bar along the top edge.
        horizontalLayout->setContentsMargins(60, 30, 40, 0);
        horizontalLayout->setSpacing(24);

        oLogoLabel = new QLabel(dlg);
        oLogoLabel->setObjectName(QStringLiteral("oLogoLabel"));
        oLogoLabel->setFixedSize(64, 64);
        horizontalLayout->addWidget(oLogoLabel);

        verticalLayout = new QVBoxLayout;
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        // This stretch and the one after the two rows share the spare height, which keeps the rows
        // vertically centred.
        verticalLayout->addStretch();

        // Builds one row of caption and value. The pointers are passed by reference so that the
        // members of Form are filled, and the stretch of 1 gives the value all the width beyond
        // the 50-pixel caption.
        auto makePair = [&](QHBoxLayout *&row, QLabel *&caption, const char *captionName, QLabel *&value,
                            const char *valueName) {
            row = new QHBoxLayout;
            row->setSpacing(8);
            caption = new QLabel(dlg);
            caption->setObjectName(QString::fromLatin1(captionName));
            caption->setFixedSize(50, 25);
            caption->setFont(font);
            value = new QLabel(dlg);
            value->setObjectName(QString::fromLatin1(valueName));
            value->setFixedHeight(25);
            value->setFont(font);
            row->addWidget(caption);
            row->addWidget(value, 1);
            verticalLayout->addLayout(row);
        };
        makePair(nameLayout, label_5, "label_5", oAppNameLabel, "oAppNameLabel");
        makePair(versionLayout, label_6, "label_6", oAppVersionLabel, "oAppVersionLabel");
        verticalLayout->addStretch();
        horizontalLayout->addLayout(verticalLayout, 1);

        label_5->setText(QCoreApplication::translate("CAboutDlg", "Name:"));
        label_6->setText(QCoreApplication::translate("CAboutDlg", "Version:"));
        QMetaObject::connectSlotsByName(dlg);
    }
};

CAboutDlg::CAboutDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setWindowTitle(tr("About"));

    // If the image cannot be loaded, the label stays an empty 64 x 64 square and hasLogo is false.
    // The member keeps the full-size image and only the label gets the scaled one: 128 x 64 is
    // shown as 64 x 32.
    m_oLogo.load(getResourcesDirPath() + QStringLiteral("res/custom/about_logo.png"));
    if (!m_oLogo.isNull())
        m_pForm->oLogoLabel->setPixmap(m_oLogo.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    const stProductInfo product = CCustomizedProduct::instance()->product();
    m_pForm->oAppNameLabel->setText(product.software);
    m_pForm->oAppVersionLabel->setText(makeVersionText(product.version));
    m_strUpdateInfo = makeUpdateInfo(product.inversion);

    // One common name lets a single style sheet selector reach all four labels. It replaces the
    // names given in setupUi, so the labels can no longer be found by those.
    for (QLabel *label : {m_pForm->label_5, m_pForm->label_6, m_pForm->oAppNameLabel, m_pForm->oAppVersionLabel})
        label->setObjectName(QStringLiteral("AboutLabel"));
    setStyleSheet(namedStyleSheet(QStringLiteral("aboutDlgAboutSheet")));
    m_pForm->oAppVersionLabel->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the press is caught by eventFilter.
    m_pForm->oAppVersionLabel->installEventFilter(this);
    m_pForm->oAppVersionLabel->setToolTip(m_pForm->oAppVersionLabel->text());
}

CAboutDlg::~CAboutDlg()
{
    delete m_pForm;
}

QString CAboutDlg::makeUpdateInfo(const QString &inversion)
{
    // Falls back to the build's code, so the text never has a gap where the code belongs.
    const QString code = inversion.isEmpty() ? VxBuild::internalVersion() : inversion;
    // The four-argument arg replaces all markers in one pass, so a "%1" inside the product's code
    // is left as it is.
    return QStringLiteral("%1(%2 %3 %4)")
        .arg(tr("Updates"), code, tr("Built on"), VxBuild::buildDate().toString(QStringLiteral("MM-dd-yyyy")));
}

QString CAboutDlg::makeVersionText(const QString &version)
{
    return version.isEmpty() ? VxBuild::versionText() : version;
}

QString CAboutDlg::appName() const
{
    return m_pForm->oAppNameLabel->text();
}

QString CAboutDlg::appVersion() const
{
    return m_pForm->oAppVersionLabel->text();
}

// Reacts to a press of any mouse button on the version label.
bool CAboutDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pForm->oAppVersionLabel && event->type() == QEvent::MouseButtonPress) {
        CVersionDlg *dlg = new CVersionDlg(this);
        dlg->setInfo(CVersionDlg::kTypeReleaseNotes, m_strUpdateInfo, m_oDevBean);
        // Blocks until the version dialog closes, so deleting it on the next line is in order.
        dlg->exec();
        delete dlg;
    }
    // The event is never swallowed, so the label still gets the press after the dialog has closed.
    return false;
}

/*
 * Shows the tutorials address as a QR code above a line of text, both set once in the constructor.
 */
#include "shell/vx_appFAQ.h"

#include "common/common_func.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

struct CAppFAQ::Form
{
    QLabel *label_QRCode = nullptr;
    QLabel *label = nullptr;

    void setupUi(QDialog *dlg)
    {
        dlg->setObjectName(QStringLiteral("CAppFAQ"));
        dlg->resize(476, 339);
        // Changes a copy of the dialog's font and sets it before the labels are made, so they
        // inherit a font without underline.
        QFont font = dlg->font();
        font.setUnderline(false);
        dlg->setFont(font);
        auto *outer = new QVBoxLayout(dlg);
        outer->setSpacing(15);
        // The side margins leave 476 - 110 - 110 = 256 pixels across for the code at the initial
        // size.
        outer->setContentsMargins(110, 50, 110, 30);
        auto *top = new QHBoxLayout();
        top->setSpacing(0);
        top->setContentsMargins(0, 0, 0, 0);
        label_QRCode = new QLabel(dlg);
        label_QRCode->setObjectName(QStringLiteral("label_QRCode"));
        // The expanding height gives the code the extra space when the dialog grows.
        label_QRCode->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        label_QRCode->setAlignment(Qt::AlignCenter);
        top->addWidget(label_QRCode);
        outer->addLayout(top);
        auto *bottom = new QHBoxLayout();
        bottom->setContentsMargins(15, 0, 0, 0);
        label = new QLabel(dlg);
        label->setObjectName(QStringLiteral("label"));
        bottom->addWidget(label);
        outer->addLayout(bottom);
    }
};

CAppFAQ::CAppFAQ(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setWindowTitle(tr("FAQ"));
    setMaxBtnVisible(false);
    m_pForm->label->setText(tr("Scan the QR code to view tutorials."));
    // The picture is made from the same text that tutorialsAddress returns, so the two cannot
    // differ.
    m_pForm->label_QRCode->setPixmap(createQRCode(tutorialsAddress(), 236));
}

CAppFAQ::~CAppFAQ()
{
    // Frees the pointer holder only; the labels are children of the dialog and go with it.
    delete m_pForm;
}

QString CAppFAQ::tutorialsAddress()
{
    return QStringLiteral("https://support.vantix.example/Support/How_To/");
}

QLabel *CAppFAQ::qrCodeLabel() const
{
    return m_pForm->label_QRCode;
}

QLabel *CAppFAQ::textLabel() const
{
    return m_pForm->label;
}

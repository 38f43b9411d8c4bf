#pragma once

// What the advanced dialog needs of its intelligent-server page: how a device reports to an
// intelligent server, saved with the dialog's Save. The page derives from this class and registers
// with CAdvPageRegistry (AdvPageServer).

#include "device/dev_serverCfg.h"
#include "device/dev_shownFields.h"

#include <QWidget>

class CAdvServerPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page; the page keeps its own copy of the settings.
    virtual void initServerCfg(const CDevServerCfg &server) = 0;
    // Writes the page's settings over the ones it was filled with; false, after telling the user why,
    // when the input is not valid.
    virtual bool getServerCfg(CDevServerCfg *server) = 0;
    virtual void setServerCfgEnabled(bool enabled) = 0;
    // The fields of the saved record that the page shows, which a batch sets on every further device
    // over the record that device holds. Empty (the default) when the page does not tell them apart:
    // the saved record then goes to every device whole.
    virtual CDevShownFields shownFields(const QByteArray &saved) const
    {
        Q_UNUSED(saved);
        return CDevShownFields();
    }
};

#pragma once

// What a request to the update or solution service came to, in the words the user reads. The upgrade
// center, the upgrade dialog and the solution page say each outcome the same way; "service not
// configured" in particular has one wording everywhere, tables included.

#include <QCoreApplication>
#include <QList>
#include <QString>

class CUIDeviceBean;

enum class EUgdCheckOutcome
{
    NotConfigured,      // no update or solution service is set up: nothing was sent
    Unreachable,        // the service did not answer, or not in time
    CertificateRefused, // the service's TLS certificate was refused
    Unreadable,         // the service answered, but its answer could not be read
    NoNewer,            // the service answered: nothing newer
    Found               // at least one newer package
};

class CUgdCheckOutcome
{
    Q_DECLARE_TR_FUNCTIONS(CUgdCheckOutcome)
public:
    // The outcome of a check over its devices: Found when any has a newer package, else the first of
    // not configured, unreachable that any device got, else NoNewer.
    static EUgdCheckOutcome of(const QList<CUIDeviceBean> &checked);
    // The sentence for an outcome; reason completes CertificateRefused and Unreadable.
    static QString text(EUgdCheckOutcome outcome, const QString &reason = QString());
    // The one wording of a missing service, for tables and messages alike.
    static QString serviceNotConfigured();
};

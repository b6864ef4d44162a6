#pragma once

#include "core/data/dataset.h"
#include "eprescription/eprescription.h"
#include "eprescription/internal/taminjsonrules.h"

#include <QList>
#include <QString>

namespace kv {

// The decisions of the social-security prescription window, without the window.

// A lookup-list search: blank switches the filter off; digits look in the code;
// otherwise the name must hold the text, or, when it holds a blank, both the part
// before the first blank and the rest.
struct TaminSearch {
    bool all = true;
    Filter filter;
    QString logText; // the filter as the log shows it
};
TaminSearch taminSearch(const QString& typed);

// One send button of the window.
struct TaminSend {
    const char* button;
    QString caption;
    TaminDocument document;
    int prescTypeId;
    QString title;        // first line of the confirmation
    QString emptyMessage; // empty: an empty list is passed over without a word
    QString logText;      // relay sends: written before the send
    QString errorText;    // relay sends: logged when the send fails
    bool relay = true;    // false: the application server with the clinic session
};
const QList<TaminSend>& taminSends();

// The confirmation shown before a send.
QString taminConfirmation(const QString& title, const PrescriptionRequest& request);

// The count stored by every add but the drug's: 1 when not above 0.
double countOrOne(double count);
// A physiotherapy row's effective date: the server date when the entered one sorts before it.
QString effectiveDate(const QString& entered, const QString& serverDate);
// The visit send is refused without a relay session: user code "0" and either the switch
// off or no token.
bool visitRefused(const QString& relayUserCode, bool actInsuranceTamin, const QString& relayToken);

} // namespace kv

/*
 * Translates the installer's messages in the "TMainForm" catalogue context and lists them all for
 * the catalogues.
 */
#include "installer/messages.h"

#include <QCoreApplication>

namespace installer {

QString Message::text() const
{
    return QCoreApplication::translate("TMainForm", english, identifier);
}

QList<Message> allMessages()
{
    using namespace messages;
    return {installing, installedIn, proceed, cancelled, downloading, unreachable, listRefused,
            finished,   upToDate,    putInPlace, refused, inUse,       stopped};
}

} // namespace installer

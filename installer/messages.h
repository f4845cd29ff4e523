/*
 * Holds the installer's texts for the user as constant pairs of catalogue identifier and English
 * text, translated when text() is called. allMessages lists every constant, so a new one must be
 * added there too for the catalogues to see it.
 */
#pragma once
#include <QList>
#include <QString>

namespace installer {

/// A text the installer shows beyond its window's components: its catalogue identifier
/// and the English text, translated through the installed catalogue.
struct Message
{
    // Passed to translate as the disambiguation, so equal English texts can still translate
    // differently.
    const char *identifier;
    // The translation source: without a catalogue entry this English text is shown.
    const char *english;

    QString text() const;
};

namespace messages {
inline constexpr Message installing{"tmainform.msg.installing", "Installing"};
inline constexpr Message installedIn{"tmainform.msg.installedin", "This software will be installed in current folder:"};
inline constexpr Message proceed{"tmainform.msg.proceed", "Do you want to proceed?"};
inline constexpr Message cancelled{"tmainform.msg.cancelled", "The installation was cancelled; nothing was changed."};
// %1 is the file name that the window's fetching passes in.
inline constexpr Message downloading{"tmainform.msg.downloading", "Downloading %1 ..."};
inline constexpr Message unreachable{"tmainform.msg.unreachable",
                                     "The update site cannot be reached, so nothing was changed:\n%1"};
inline constexpr Message listRefused{"tmainform.msg.listrefused",
                                     "The update site's list was refused, because it is not the maker's current "
                                     "release, so nothing was changed:\n%1"};
inline constexpr Message finished{"tmainform.msg.finished", "The update is finished."};
inline constexpr Message upToDate{"tmainform.msg.uptodate", "Everything was up to date."};
// %1 gets the installed names joined with ", ".
inline constexpr Message putInPlace{"tmainform.msg.putinplace", "Put in place: %1"};
// %1 gets the refused names, one per line.
inline constexpr Message refused{"tmainform.msg.refused",
                                 "Refused, because they are not the maker's files of this release (the installed files were "
                                 "kept):\n%1"};
inline constexpr Message inUse{"tmainform.msg.inuse",
                               "Could not be replaced, probably because they are running (the next update fetches "
                               "them again): %1"};
// %1 gets the text of the exception that stopped the update.
inline constexpr Message stopped{"tmainform.msg.stopped", "The update stopped: %1"};
} // namespace messages

/// Every text of namespace messages, for the catalogues.
QList<Message> allMessages();

} // namespace installer

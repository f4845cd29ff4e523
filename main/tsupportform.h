#pragma once
#include "common/net/httprequest.h"

#include <QDialog>
#include <QUrl>

#include "ui_tsupportform.h"

namespace vantorel {

/// Sends a bug report or feature request to the support service and shows its answer.
class TSupportForm : public QDialog, public Ui::TSupportForm
{
    Q_OBJECT
public:
    explicit TSupportForm(QWidget *parent = nullptr);

    /// Sends the message (see send()); says why instead when support messages are not
    /// configured or the subject and the message are both empty.
    void SendBtnClick();
    /// Posts the four fields to the support address and shows the answer's body in
    /// ChatMemo; a failed post shows its error and leaves ChatMemo as it was.
    void send();

    /// Where the messages go; the support host of the build by default, none when the
    /// build names no host.
    QUrl supportaddress;
    /// Whether there is a support address to post to.
    bool configured() const;
    /// How long a post waits: 15 s of silence, a minute in all, however steadily a
    /// server trickles its answer; and how long an answer may be, a page of text being
    /// a few kilobytes.
    vtl::net::Limits limits{.silenceMs = 15000, .deadlineMs = 60000, .maxBytes = 1024 * 1024};

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vantorel

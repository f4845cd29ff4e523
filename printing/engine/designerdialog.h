#pragma once
#include "printing/engine/datasets.h"
#include "printing/engine/designerdocument.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QScrollArea;
class QToolBar;

namespace vtl::report {

class DesignerCanvas;
class DesignerProperties;

/// The modal designer on a template file: the page canvas, the property panel, add and
/// delete of bands and objects, undo and redo, Save into the same file and a preview
/// over the datasets as they are loaded.
class DesignerDialog : public QDialog
{
    Q_OBJECT
public:
    /// Opens the file; throws std::runtime_error when it cannot be read and TemplateError
    /// when its text does not parse.
    DesignerDialog(const QString &path, const DataSets &dataSets, QWidget *parent = nullptr);
    ~DesignerDialog() override;

    DesignerDocument *document() const { return m_document; }
    QString path() const { return m_path; }

    /// Writes the template into its file; false (after the message) when that fails,
    /// the file then stays as it was.
    bool save();
    /// Prepares the template as it is designed and shows the preview.
    void preview();

    DesignerCanvas *canvas = nullptr;
    DesignerProperties *properties = nullptr;
    QAction *saveAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *textAction = nullptr;
    QAction *lineAction = nullptr;
    QAction *rectAction = nullptr;
    QAction *pictureAction = nullptr;
    QAction *bandAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *previewAction = nullptr;
    QAction *closeAction = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar();
    void updateActions();
    void place(ReportObject::Kind kind, QAction *action);

    QString m_path;
    const DataSets &m_dataSets;
    DesignerDocument *m_document = nullptr;
    QToolBar *m_toolBar = nullptr;
    QScrollArea *m_scroll = nullptr;
};

/// Opens the designer on a template file, modal through the dialog seam. Throws like
/// the dialog's constructor.
void designTemplateFile(const QString &path, const DataSets &dataSets, QWidget *parent = nullptr);

} // namespace vtl::report

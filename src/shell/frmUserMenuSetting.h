#pragma once
// The per-user menu editor: the main menu, as the main window shows it now, as a tree with a
// check box on every node; a user's UserMenu rows are viewed as ticks and saved back.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx::shell {

class frmUserMenuSetting : public QWidget {
    Q_OBJECT
public:
    explicit frmUserMenuSetting(QWidget* parent = nullptr);

    // False when the menu catalogue is empty (the window does not open).
    bool loaded() const { return m_loaded; }

    QComboBox* cboUser = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* CmdExit = nullptr;
    QTreeWidget* TreRights = nullptr;

    // Nodes in the order they were added (heads first, then entries).
    const QList<QTreeWidgetItem*>& nodes() const { return m_nodes; }
    QTreeWidgetItem* node(const QString& key) const;
    static QString nodeKey(const QTreeWidgetItem* node);

    void cmdView_Click();
    void cmdSave_Click();
    void CmdExit_Click();
    // A tick set or cleared by the user.
    void TreRights_NodeCheck(QTreeWidgetItem* node);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text);
    void setPicture(QTreeWidgetItem* node, int picture);
    void cascade(QTreeWidgetItem* node, const QString& headKey);
    bool isHead(const QString& key) const;
    // The user's id for the typed name, or -1 after "Pls Enter the Valid User Name".
    int findUser();

    bool m_loaded = false;
    bool m_internal = false;
    QStringList m_heads;
    QList<QTreeWidgetItem*> m_nodes;
};

// Caption text for a tree node: "&" removed, except for a caption that reads "E&XIT" upper-cased.
QString nodeText(const QString& caption);

} // namespace vx::shell

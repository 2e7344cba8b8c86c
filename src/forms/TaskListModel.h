// TaskListModel: TTaskListModel, the task list view's model over the core's task lines.
//
// The task list view's model: a read-only view of the core's task lines (one working copy),
// told of the list's changes by the main window, the core's observer.
#pragma once

#include "tasks/TaskList.h"

#include <QAbstractListModel>

class TTaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TTaskListModel(TTaskList& List, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    // The view asks for every row's index as it lays out the list: answered from the row count
    // it knows, without the base class's virtual calls per row.
    QModelIndex index(int Row, int Column = 0, const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

    // The list's changes (TTaskListObserver's), told after the change.
    void TasksReset();
    void TaskInserted(int32_t Index);
    void TaskRemoved(int32_t Index);
    void TasksRedrawn();

private:
    TTaskList& List_;
    int Rows_ = 0;
};

// TaskListModel: TTaskListModel, the task list view's model over the core's task lines.
#include "forms/TaskListModel.h"

#include "forms/Accessibility.h"
#include "framework/VornText.h"

TTaskListModel::TTaskListModel(TTaskList& List, QObject* Parent) : QAbstractListModel(Parent), List_(List) {
    Rows_ = List_.Count();
}

int TTaskListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Rows_; }

QModelIndex TTaskListModel::index(int Row, int Column, const QModelIndex& Parent) const {
    if (Row < 0 || Row >= Rows_ || Column != 0 || Parent.isValid()) return {};
    return createIndex(Row, Column);
}

QVariant TTaskListModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || Index.row() >= List_.Count()) return {};
    if (Role == Qt::DisplayRole) return ToQ(List_.Line(Index.row()));
    // A screen reader hears the date in full, with its year and weekday.
    if (Role == Qt::AccessibleTextRole) return SpokenTaskLine(List_.Line(Index.row()), TTaskMoment::Current());
    return {};
}

// The core tells after its change; the model's own row count keeps the view's picture of
// the rows before the change until the change is announced.
void TTaskListModel::TasksReset() {
    beginResetModel();
    Rows_ = List_.Count();
    endResetModel();
}

void TTaskListModel::TaskInserted(int32_t Index) {
    beginInsertRows(QModelIndex(), Index, Index);
    ++Rows_;
    endInsertRows();
}

// A new day rewrote the lines in place: the rows and the selection stay, only their texts are new.
void TTaskListModel::TasksRedrawn() {
    if (Rows_ > 0) emit dataChanged(index(0, 0), index(Rows_ - 1, 0), {Qt::DisplayRole});
}

void TTaskListModel::TaskRemoved(int32_t Index) {
    beginRemoveRows(QModelIndex(), Index, Index);
    --Rows_;
    endRemoveRows();
}

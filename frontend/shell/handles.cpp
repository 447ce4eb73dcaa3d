// Ids handed out in order from 1; the table keeps a guarded pointer, so an
// object deleted meanwhile reads as none.
#include "frontend/shell/handles.h"

#include <QPointer>
#include <unordered_map>

namespace {
std::unordered_map<UiId, QPointer<QObject>> objects;
std::unordered_map<const QObject *, UiId> ids;
UiId next_id = 1;
}  // namespace

UiId handle_of(QObject *obj) {
  if (!obj) return 0;
  auto it = ids.find(obj);
  if (it != ids.end() && objects[it->second] == obj) return it->second;
  UiId id = next_id++;
  objects[id] = obj;
  ids[obj] = id;
  QObject::connect(obj, &QObject::destroyed, [id](QObject *gone) {
    ids.erase(gone);
    objects.erase(id);
  });
  return id;
}

QObject *handle_object(UiId id) {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : it->second.data();
}

QWidget *handle_widget(UiId id) { return qobject_cast<QWidget *>(handle_object(id)); }

void handles_clear() {
  objects.clear();
  ids.clear();
}

/*
 * Keeps the full rows in items and rebuilds the published list from them on each change, so a
 * narrowed filter can be widened again.
 */
#include "lists/BaseObjectfilterBloc.h"

namespace zeltra {

void BaseObjectfilterBloc::init(std::vector<BaseObject> rows) {
    items = std::move(rows);
    // Goes out unfiltered: inactive rows are included although active starts as true.
    filteredList.add(items);
}

void BaseObjectfilterBloc::changeName(const QString& text) {
    name.add(text);
    filter();
}

void BaseObjectfilterBloc::changeActive(bool flag) {
    active.add(flag);
    filter();
}

void BaseObjectfilterBloc::filter() {
    const QString text = name.value();
    const bool wanted = active.value();
    std::vector<BaseObject> out;
    for (const auto& row : items)
        if (row.Name.contains(text, Qt::CaseSensitive) && row.Active == wanted) out.push_back(row);
    filteredList.add(std::move(out));
}

void BaseObjectfilterBloc::dispose() {
    filteredList.close();
    name.close();
    active.close();
}

}  // namespace zeltra

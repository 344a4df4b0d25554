#pragma once

#include "db/Records.h"
#include "foundation/Streams.h"

#include <QString>

#include <vector>

namespace zeltra {

// The name-and-active filter behind the entity lists. After init() the list
// holds every row; the filter applies from the first change of either field:
// rows whose Name contains the name (same letter case; the empty text matches
// all) and whose Active equals the active flag, in their order.
class BaseObjectfilterBloc {
public:
    std::vector<BaseObject> items;
    ValueStream<std::vector<BaseObject>> filteredList{std::vector<BaseObject>{}};
    ValueStream<QString> name{QString()};
    ValueStream<bool> active{true};

    void init(std::vector<BaseObject> rows);
    void changeName(const QString& text);
    void changeActive(bool flag);
    void dispose();

private:
    void filter();
};

}  // namespace zeltra

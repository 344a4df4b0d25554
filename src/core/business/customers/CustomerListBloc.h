#pragma once

#include "business/framework/FilteredListBloc.h"

namespace zeltra {

// The current store's customers by their base objects, filtered by name and
// active flag. Read again at every getList().
class CustomerListBloc : public RowsListBloc<StoreCustomerListModel> {
    Q_OBJECT
public:
    explicit CustomerListBloc(QObject* parent = nullptr)
        : RowsListBloc(&read, false, Delivery::Queued, parent) {}

    ReplayStream<BlocState>& allCustomers = states;

    // The store's rows (any thread).
    static std::vector<StoreCustomerListModel> read(MyAppDatabase& db, std::int64_t store);
};

}  // namespace zeltra

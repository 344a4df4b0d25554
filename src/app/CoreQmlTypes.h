/*
 * Makes classes of namespace zeltra known to QML through small gadget structs that hold nothing
 * but registration macros. QML_FOREIGN points each registration at the core class, so QML works
 * with that class and not with the struct. One macro declares types a QML document may create, the
 * other declares types it may only receive from an owning object.
 */
#pragma once

// The core's state objects of the business screens, declared to the QML
// module at build time (the QML tooling and compiler see their properties).

#include "business/customers/CustomerDataBloc.h"
#include "business/customers/CustomerListBloc.h"
#include "business/employees/EmployeeBlocs.h"
#include "business/framework/BaseObjectAddorUpdateBloc.h"
#include "business/framework/OptionListModel.h"
#include "business/pointsofsale/PointOfSaleBlocs.h"
#include "business/products/ProductBlocs.h"
#include "business/stores/StoreDataBloc.h"
#include "business/stores/StoreListBloc.h"
#include "business/vendors/VendorBlocs.h"
#include "business/warehouses/WarehouseBlocs.h"
#include "pos/PointOfSaleProcessBloc.h"
#include "pos/PaymentBlocs.h"
#include "pos/SalesHistory.h"
#include "pos/ShiftBloc.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace zeltra::app {

// T serves as the C++ class, the QML name and the stem of the struct's name: StoreListBloc gives
// StoreListBlocDeclared, seen in QML as StoreListBloc.
#define ZELTRA_QML_CORE_TYPE(T) \
    struct T##Declared {        \
        Q_GADGET                \
        QML_FOREIGN(zeltra::T)  \
        QML_NAMED_ELEMENT(T)    \
    };
// Why is the message QML reports when a document tries to create the type; its name can still be
// used, for example as a property's type.
#define ZELTRA_QML_CORE_PART(T, Why) \
    struct T##Declared {             \
        Q_GADGET                     \
        QML_FOREIGN(zeltra::T)       \
        QML_NAMED_ELEMENT(T)         \
        QML_UNCREATABLE(Why)         \
    };

ZELTRA_QML_CORE_TYPE(StoreListBloc)
ZELTRA_QML_CORE_TYPE(StoreDataBloc)
ZELTRA_QML_CORE_TYPE(CustomerListBloc)
ZELTRA_QML_CORE_TYPE(CustomerDataBloc)
ZELTRA_QML_CORE_TYPE(VendorListBloc)
ZELTRA_QML_CORE_TYPE(VendorDataBloc)
ZELTRA_QML_CORE_TYPE(WarehouseListBloc)
ZELTRA_QML_CORE_TYPE(WarehouseDataBloc)
ZELTRA_QML_CORE_TYPE(EmployeeListBloc)
ZELTRA_QML_CORE_TYPE(EmployeeDataBloc)
ZELTRA_QML_CORE_TYPE(PointOfSaleListBloc)
ZELTRA_QML_CORE_TYPE(PointOfSaleDataBloc)
ZELTRA_QML_CORE_TYPE(ProductListBloc)
ZELTRA_QML_CORE_TYPE(ProductDataBloc)
ZELTRA_QML_CORE_TYPE(OptionListModel)
ZELTRA_QML_CORE_TYPE(PointOfSaleProcessBloc)
ZELTRA_QML_CORE_TYPE(PointOfSaleInvoiceViewModelDataBloc)
ZELTRA_QML_CORE_TYPE(PosInvoiceViewModel)
ZELTRA_QML_CORE_TYPE(ShiftBloc)
ZELTRA_QML_CORE_TYPE(SalesHistoryBloc)
ZELTRA_QML_CORE_PART(BaseObjectDataBloc, "owned by an editor")
ZELTRA_QML_CORE_PART(AddressdataBloc, "owned by an editor")
ZELTRA_QML_CORE_PART(BaseObjectFilterModel, "owned by a list")
ZELTRA_QML_CORE_PART(DynmicFieldDataBloc, "owned by the payment flow")

struct BaseObjectAddorUpdateBlocDeclared {
    // Written out because the class name starts with a lower-case letter and a QML type name must
    // start with a capital; the macros use one name for both.
    Q_GADGET
    QML_FOREIGN(zeltra::baseObjectAddorUpdateBloc)
    QML_NAMED_ELEMENT(BaseObjectAddorUpdateBloc)
};

}  // namespace zeltra::app

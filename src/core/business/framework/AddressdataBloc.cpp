#include "business/framework/AddressdataBloc.h"

#include "i18n/Messages.h"

#include <algorithm>

namespace zeltra {

namespace {

bool hasValue(const std::vector<DropDownEntry>& options, std::int64_t value) {
    return std::any_of(options.begin(), options.end(),
                       [value](const DropDownEntry& e) { return e.value == value; });
}

}  // namespace

AddressdataBloc::AddressdataBloc(QObject* parent) : Bloc(parent) {
    exposeFields();
    expose(countriesList, &AddressdataBloc::countriesListChanged);
    expose(statesList, &AddressdataBloc::statesListChanged);
    expose(districtsList, &AddressdataBloc::districtsListChanged);
}

std::vector<DropDownEntry> AddressdataBloc::placeholderList() {
    return {{0, Messages::text("selectTheParent")}};
}

void AddressdataBloc::startCascade() {
    cascade_.clear();
    cascade_.add(countryId.listen([this](std::int64_t c) { countryChanged(c); }));
    cascade_.add(statesId.listen([this](std::int64_t s) { stateChanged(s); }));
}

void AddressdataBloc::countryChanged(std::int64_t country) {
    auto options = country != 0 ? children_(country) : std::vector<DropDownEntry>{};
    if (options.empty()) options = placeholderList();
    const auto first = options.front().value;
    const bool kept = hasValue(options, statesId.value());
    statesList.add(OptionList(std::move(options)));
    if (!kept) statesId.add(first);
}

void AddressdataBloc::stateChanged(std::int64_t state) {
    auto options = state != 0 ? children_(state) : std::vector<DropDownEntry>{};
    if (options.empty()) options = placeholderList();
    const auto first = options.front().value;
    const bool kept = hasValue(options, districtId.value());
    districtsList.add(OptionList(std::move(options)));
    if (!kept) districtId.add(first);
}

}  // namespace zeltra

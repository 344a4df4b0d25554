#pragma once

#include "business/framework/EditorFields.h"
#include "business/framework/OptionListModel.h"
#include "foundation/Bloc.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zeltra {

// Country, state and district of a record with a map position (the columns
// CountryId, StateProvinceId, DistrictId, Latitude, Longitude).
#define ZELTRA_FIELDS_AddressdataBloc(F)                  \
    F(countryId, countryId, Int, CountryId, Queued)       \
    F(statesId, statesId, Int, StateProvinceId, Queued)   \
    F(districtId, districtId, Int, DistrictId, Queued)    \
    F(latitude, latitude, Real, Latitude, Queued)         \
    F(longitude, longitude, Real, Longitude, Queued)

// The address part of an editor: the country -> state -> district cascade
// over the one Country table (each level the children of the one above) and
// the map position.
//
// Whenever the country changes, the states are the country's children (the
// placeholder "Select The Parent" with value 0 when there are none, or for
// country 0), and a state that is not among them becomes the first option.
// Whenever the state changes, the districts follow the same way. So a stored
// state or district that still belongs to its new parent is kept.
class AddressdataBloc : public Bloc {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(AddressdataBloc)
    Q_PROPERTY(QVariant countriesList READ countriesListValue NOTIFY countriesListChanged)
    Q_PROPERTY(QVariant statesList READ statesListValue NOTIFY statesListChanged)
    Q_PROPERTY(QVariant districtsList READ districtsListValue NOTIFY districtsListChanged)
public:
    // The options below a parent (its children in the Country table).
    using Children = std::function<std::vector<DropDownEntry>(std::int64_t parentId)>;

    explicit AddressdataBloc(QObject* parent = nullptr);

    ValueStream<OptionList> countriesList;
    ValueStream<OptionList> statesList;
    ValueStream<OptionList> districtsList;

    QVariant countriesListValue() const { return optionsValue(countriesList); }
    QVariant statesListValue() const { return optionsValue(statesList); }
    QVariant districtsListValue() const { return optionsValue(districtsList); }

    // Pushes the record's address and the countries, then follows the
    // country and the state with their children (read by `children` at each
    // change, after the step that changed it).
    template <class Rec>
    void init(const Rec& record, std::vector<DropDownEntry> countries, Children children) {
        children_ = std::move(children);
        countryId.add(record.CountryId);
        countriesList.add(OptionList(std::move(countries)));
        statesId.add(record.StateProvinceId);
        districtId.add(record.DistrictId);
        longitude.add(record.Longitude);
        latitude.add(record.Latitude);
        startCascade();
    }

    // The one-entry list shown where a level has no options.
    static std::vector<DropDownEntry> placeholderList();

Q_SIGNALS:
    void countriesListChanged();
    void statesListChanged();
    void districtsListChanged();

private:
    void startCascade();
    void countryChanged(std::int64_t country);
    void stateChanged(std::int64_t state);

    Children children_;
    SubscriptionBag cascade_;
};

}  // namespace zeltra

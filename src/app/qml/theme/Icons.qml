pragma Singleton
import QtQuick

// Material icons by name (code points of the "Material Icons" font).
QtObject {
    readonly property string fontFamily: "Material Icons"

    readonly property string store: "\ue8d1"
    readonly property string shoppingBasket: "\ue8cb"
    readonly property string pointOfSale: "\uf17e"
    readonly property string person: "\ue7fd"
    readonly property string personSearch: "\uf106"
    readonly property string info: "\ue88e"
    readonly property string lock: "\ue897"
    readonly property string attachMoney: "\ue227"
    readonly property string localShipping: "\ue558"
    readonly property string warehouse: "\uebb8"
    readonly property string groups: "\uf233"
    readonly property string settings: "\ue8b8"
    readonly property string menu: "\ue5d2"
    readonly property string addCircle: "\ue147"
    readonly property string arrowCircleRight: "\ueaaa"
    readonly property string filterList: "\ue152"
    readonly property string apps: "\ue5c3"
    readonly property string list: "\ue896"
    readonly property string close: "\ue5cd"
    readonly property string edit: "\ue3c9"
    readonly property string visibility: "\ue8f4"
    readonly property string save: "\ue161"
    readonly property string addShoppingCart: "\ue854"
    readonly property string arrowForwardIos: "\ue5e1"
    readonly property string logout: "\ue9ba"
    readonly property string sync: "\ue627"
    readonly property string search: "\ue8b6"
    readonly property string check: "\ue5ca"
    readonly property string hourglass: "\ue88b"
}

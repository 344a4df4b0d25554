pragma Singleton
import QtQuick
import Zeltra

// The light and dark themes: colours of the elements and the text roles.
QtObject {
    id: theme

    readonly property bool dark: MyApp.darkMode

    // Brand and palette colours.
    readonly property color brand: "#718e14"
    readonly property color white: "#ffffff"
    readonly property color black: "#000000"
    readonly property color grey: "#9e9e9e"
    readonly property color grey200: "#eeeeee"
    readonly property color grey300: "#e0e0e0"
    readonly property color grey400: "#bdbdbd"
    readonly property color grey700: "#616161"
    readonly property color red: "#f44336"
    readonly property color amber: "#ffc107"
    readonly property color green: "#4caf50"
    readonly property color deepOrangeAccent: "#ff6e40"
    readonly property color danger: "#f11616"

    // The five parameters a theme is built from.
    readonly property color surface: dark ? grey : white
    readonly property color card: dark ? black : white
    readonly property color foreground: dark ? white : black
    readonly property color secondary: dark ? brand : grey

    readonly property color primary: brand
    readonly property color highlight: brand
    readonly property color divider: brand

    // Text roles: size, weight, colour.
    readonly property TextRole displayLarge: TextRole { size: 34; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole displayMedium: TextRole { size: 22; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole displaySmall: TextRole { size: 20; weight: Font.DemiBold; color: theme.secondary }
    readonly property TextRole headlineMedium: TextRole { size: 18; weight: Font.DemiBold; color: theme.foreground }
    readonly property TextRole headlineSmall: TextRole { size: 16; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole titleLarge: TextRole { size: 14; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole titleMedium: TextRole { size: 16; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole titleSmall: TextRole { size: 11; weight: Font.Medium; color: theme.secondary }
    readonly property TextRole bodyLarge: TextRole { size: 15; weight: Font.Normal; color: theme.secondary }
    readonly property TextRole bodyMedium: TextRole { size: 12; weight: Font.Normal; color: theme.foreground }
    readonly property TextRole bodySmall: TextRole { size: 11; weight: Font.Light; color: theme.foreground }
    readonly property TextRole labelLarge: TextRole { size: 12; weight: Font.Bold; color: theme.foreground }
    readonly property TextRole labelSmall: TextRole { size: 11; weight: Font.Medium; color: theme.secondary }

    // Icon sizes of the app bar and of the rest.
    readonly property int appBarIconSize: 22
    readonly property int iconSize: 16

    // Label of the bound inputs.
    readonly property TextRole inputLabel: TextRole { size: 16; weight: Font.Medium; color: theme.grey700 }
}

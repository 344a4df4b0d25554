pragma Singleton
import QtQuick
import Zeltra

// The light and dark themes: colours of the elements and the text roles.
//
// Every colour a text, an icon or a switch thumb is drawn in is chosen so
// that it reads on the background it sits on in both themes: at least 4.5:1
// for text, 3:1 for icons, switch thumbs and large text (WCAG contrast). The
// UI test theme_contrast_test reads these very properties and checks each
// pair, so a change here that makes a text unreadable fails the build's tests.
QtObject {
    id: theme

    readonly property bool dark: MyApp.darkMode

    // Brand and palette colours.
    readonly property color brand: "#718e14"
    // The brand darkened for text and filled buttons on light backgrounds
    // (the brand itself gives white text only 3.8:1), and lightened for text on
    // the dark surface.
    readonly property color brandDark: "#55700f"
    readonly property color brandLight: "#8fb31a"
    readonly property color white: "#ffffff"
    readonly property color black: "#000000"
    readonly property color grey: "#9e9e9e"
    readonly property color grey200: "#eeeeee"
    readonly property color grey300: "#e0e0e0"
    readonly property color grey400: "#bdbdbd"
    readonly property color grey600: "#757575"
    readonly property color grey700: "#616161"
    readonly property color grey900: "#212121"
    readonly property color red: "#f44336"
    readonly property color red300: "#e57373"
    readonly property color red800: "#c62828"
    readonly property color amber: "#ffc107"
    readonly property color green: "#4caf50"
    readonly property color green800: "#2e7d32"
    readonly property color blue300: "#64b5f6"
    readonly property color blue800: "#1565c0"
    readonly property color deepOrangeAccent: "#ff6e40"
    readonly property color danger: "#f11616"

    // The five parameters a theme is built from.
    readonly property color surface: dark ? grey900 : white
    readonly property color card: dark ? black : white
    readonly property color foreground: dark ? white : black
    readonly property color secondary: dark ? brandLight : grey700

    readonly property color primary: brand
    readonly property color highlight: brand
    readonly property color divider: brand

    // Colours by use, each readable on the surface and on cards.
    // Text in the brand colour (titles of the bars, selected entries).
    readonly property color brandText: dark ? brandLight : brandDark
    // Icons: the brand colour itself reads as an icon on every background.
    readonly property color icon: brand
    // Fill of the primary buttons and the small icon buttons, and what is drawn on it.
    readonly property color accent: brandDark
    readonly property color textOnAccent: white
    readonly property color accentPressed: red800
    // The outlined button: white in both themes, with its text in the darkened brand.
    readonly property color outlineButton: white
    readonly property color textOnOutlineButton: brandDark
    // Text of a step that has not run yet, of e-mail addresses and such.
    readonly property color muted: dark ? grey : grey700
    // Text and marks of something done.
    readonly property color success: dark ? green : green800
    // Error texts.
    readonly property color errorText: dark ? red300 : red800
    // A text that opens a page.
    readonly property color link: dark ? blue300 : blue800
    // Switch thumbs.
    readonly property color switchOn: brand
    readonly property color switchOff: dark ? grey : grey700
    readonly property color switchTrack: grey300
    // The outline of a text field at rest.
    readonly property color outline: dark ? grey : grey600
    // Text of the toasts, on their green, orange and red backgrounds.
    readonly property color toastText: black
    // The light drop-down boxes and what is written in them (both themes).
    readonly property color box: grey200
    readonly property color textOnBox: black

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

    // Label of the bound inputs: grey 700 on the light surface, grey 400 on the dark one.
    readonly property TextRole inputLabel: TextRole { size: 16; weight: Font.Medium; color: theme.dark ? theme.grey400 : theme.grey700 }
    // Title of a bar (page title, filter bar) and of the drawer's entries.
    readonly property TextRole barTitle: TextRole { size: 14; weight: Font.Bold; color: theme.brandText }

    // Sizes of the common inputs and buttons.
    readonly property int buttonHeight: 50
    readonly property int outlineButtonHeight: 57
    // Room a card's shadow takes beyond the card's sides: lists inset their
    // cards by it and reach that far into the page margin.
    readonly property int shadowRoom: 10
    // Forms and buttons are never wider than this on a wide window.
    readonly property int formMaxWidth: 600
    // Progress indicators: in a row or a field, and alone on a page.
    readonly property int smallSpinner: 24
    readonly property int largeSpinner: 48
}

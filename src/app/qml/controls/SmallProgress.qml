import QtQuick
import Zeltra

// The small progress indicator shown while a control waits for its value.
Spinner {
    size: Theme.smallSpinner
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="aboutUs">
        <source>About us</source>
        <translation>About us</translation>
    </message>
    <message id="acceptingOrders">
        <source>Accepting Orders</source>
        <translation>Accepting Orders</translation>
    </message>
    <message id="access">
        <source>Access</source>
        <translation>Access</translation>
    </message>
    <message id="accounting">
        <source>Accounting</source>
        <translation>Accounting</translation>
    </message>
    <message id="accountingClasses">
        <source>Accounting Classes</source>
        <translation>Accounting Classes</translation>
    </message>
    <message id="accountingClassesDownloaded">
        <source>Accounting classes downloaded</source>
        <translation>Accounting classes downloaded</translation>
    </message>
    <message id="accountingPeriods">
        <source>Accounting Periods</source>
        <translation>Accounting Periods</translation>
    </message>
    <message id="accountingReports">
        <source>Accounting Reports</source>
        <translation>Accounting Reports</translation>
    </message>
    <message id="accounts">
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message id="accountsDownloaded">
        <source>Accounts downloaded</source>
        <translation>Accounts downloaded</translation>
    </message>
    <message id="accountStatement">
        <source>Account Statement</source>
        <translation>Account Statement</translation>
    </message>
    <message id="active">
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message id="add_Edit">
        <source>Add/Edit %1</source>
        <translation>Add/Edit %1</translation>
    </message>
    <message id="add_or_link_baseobject">
        <source>Find or add</source>
        <translation>Find or add</translation>
    </message>
    <message id="additionalShippingCharge">
        <source>Additional Shipping Charge</source>
        <translation>Additional Shipping Charge</translation>
    </message>
    <message id="addNewItems">
        <source>Add new items</source>
        <translation>Add new items</translation>
    </message>
    <message id="addOrLinkFailed">
        <source>Something went wrong; nothing was saved. Try again.</source>
        <translation>Something went wrong; nothing was saved. Try again.</translation>
    </message>
    <message id="addOrLinkNoServer">
        <source>No connection to the server; sign in again.</source>
        <translation>No connection to the server; sign in again.</translation>
    </message>
    <message id="addOrLinkNothingFound">
        <source>Nobody found. Add a new one with the + button.</source>
        <translation>Nobody found. Add a new one with the + button.</translation>
    </message>
    <message id="addOrLinkSearchFailed">
        <source>The search did not work: %1</source>
        <translation>The search did not work: %1</translation>
    </message>
    <message id="addOrLinkSearchHint">
        <source>Type an e-mail or phone and press the search icon</source>
        <translation>Type an e-mail or phone and press the search icon</translation>
    </message>
    <message id="addOrLinkSearchTip">
        <source>Search the server</source>
        <translation>Search the server</translation>
    </message>
    <message id="addOrLinkSearchTooShort">
        <source>Type at least three characters of the e-mail or phone</source>
        <translation>Type at least three characters of the e-mail or phone</translation>
    </message>
    <message id="allowEditExchangeRate">
        <source>Allow Edit Exchange Rate</source>
        <translation>Allow Edit Exchange Rate</translation>
    </message>
    <message id="allowPromotions">
        <source>Allow Promotions</source>
        <translation>Allow Promotions</translation>
    </message>
    <message id="AllowSalesInDebit">
        <source>Allow Sales On Credit</source>
        <translation>Allow Sales On Credit</translation>
    </message>
    <message id="allowShipping">
        <source>Allow Shipping</source>
        <translation>Allow Shipping</translation>
    </message>
    <message id="allowShowCustomers">
        <source>Allow Show Customers</source>
        <translation>Allow Show Customers</translation>
    </message>
    <message id="appTitle">
        <source>Zeltra Stores</source>
        <translation>Zeltra Stores</translation>
    </message>
    <message id="autodownloaddataupdate">
        <source>Auto download data update</source>
        <translation>Auto download data update</translation>
    </message>
    <message id="backTip">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="balanceSheet">
        <source>Balance Sheet</source>
        <translation>Balance Sheet</translation>
    </message>
    <message id="barcode">
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message id="baseProductId">
        <source>Base Product</source>
        <translation>Base Product</translation>
    </message>
    <message id="baseQuantity">
        <source>Base Quantity</source>
        <translation>Base Quantity</translation>
    </message>
    <message id="beta">
        <source>Beta</source>
        <translation>Beta</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="changeLanguage">
        <source>Change language</source>
        <translation>Change language</translation>
    </message>
    <message id="changePassword">
        <source>Change password</source>
        <translation>Change password</translation>
    </message>
    <message id="confirmNewPassword">
        <source>Confirm new password</source>
        <translation>Confirm new password</translation>
    </message>
    <message id="continue1">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="countries">
        <source>Countries</source>
        <translation>Countries</translation>
    </message>
    <message id="countriesDownloading">
        <source>Countries downloading</source>
        <translation>Countries downloading</translation>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message id="createAccount">
        <source>Create new account</source>
        <translation>Create new account</translation>
    </message>
    <message id="currencies">
        <source>Currencies</source>
        <translation>Currencies</translation>
    </message>
    <message id="currenciesDownloaded">
        <source>Currencies downloaded</source>
        <translation>Currencies downloaded</translation>
    </message>
    <message id="currency">
        <source>Currency</source>
        <translation>Currency</translation>
    </message>
    <message id="currentUser">
        <source>Current user</source>
        <translation>Current user</translation>
    </message>
    <message id="customer">
        <source>Customer</source>
        <translation>Customer</translation>
    </message>
    <message id="customers">
        <source>Customers</source>
        <translation>Customers</translation>
    </message>
    <message id="customersDownloaded">
        <source>Customers downloaded</source>
        <translation>Customers downloaded</translation>
    </message>
    <message id="customizeAccessList">
        <source>customize Access List </source>
        <translation>customize Access List </translation>
    </message>
    <message id="darkmode">
        <source>Dark mode</source>
        <translation>Dark mode</translation>
    </message>
    <message id="dateOfBirth">
        <source>Date of Birth</source>
        <translation>Date of Birth</translation>
    </message>
    <message id="displayedNameOnBill">
        <source>Display Name On Bill</source>
        <translation>Display Name On Bill</translation>
    </message>
    <message id="district">
        <source>District</source>
        <translation>District</translation>
    </message>
    <message id="districts">
        <source>Districts</source>
        <translation>Districts</translation>
    </message>
    <message id="districtsDownloading">
        <source>Districts downloading</source>
        <translation>Districts downloading</translation>
    </message>
    <message id="done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="downloadRunning">
        <source>A download is already running; wait for it to finish.</source>
        <translation>A download is already running; wait for it to finish.</translation>
    </message>
    <message id="downloadStarting">
        <source>Starting the download</source>
        <translation>Starting the download</translation>
    </message>
    <message id="editTip">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="email">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="emailHint">
        <source>Enter your Email</source>
        <translation>Enter your Email</translation>
    </message>
    <message id="employee">
        <source>Employee</source>
        <translation>Employee</translation>
    </message>
    <message id="employees">
        <source>Employees</source>
        <translation>Employees</translation>
    </message>
    <message id="employeesDownloaded">
        <source>Employees downloaded</source>
        <translation>Employees downloaded</translation>
    </message>
    <message id="employmentTypeId">
        <source>Employment Type</source>
        <translation>Employment Type</translation>
    </message>
    <message id="employmentTypes_Full_time">
        <source>Full time</source>
        <translation>Full time</translation>
    </message>
    <message id="employmentTypes_Leased">
        <source>Leased</source>
        <translation>Leased</translation>
    </message>
    <message id="employmentTypes_Part_time">
        <source>Part time</source>
        <translation>Part time</translation>
    </message>
    <message id="employmentTypes_Seasonal">
        <source>Seasonal</source>
        <translation>Seasonal</translation>
    </message>
    <message id="employmentTypes_Temporary">
        <source>Temporary</source>
        <translation>Temporary</translation>
    </message>
    <message id="erpServer">
        <source>ERP server</source>
        <translation>ERP server</translation>
    </message>
    <message id="exchange">
        <source>Exchange</source>
        <translation>Exchange</translation>
    </message>
    <message id="facebookSignup">
        <source>Continue with Facebook</source>
        <translation>Continue with Facebook</translation>
    </message>
    <message id="fieldIsRequired">
        <source>Field is required</source>
        <translation>Field is required</translation>
    </message>
    <message id="fieldNotNumber">
        <source>Only a number, such as 12.5</source>
        <translation>Only a number, such as 12.5</translation>
    </message>
    <message id="fieldNotWholeNumber">
        <source>Only a whole number, such as 12</source>
        <translation>Only a whole number, such as 12</translation>
    </message>
    <message id="fieldNumberMissing">
        <source>Enter a number</source>
        <translation>Enter a number</translation>
    </message>
    <message id="filter">
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message id="filterTip">
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message id="forgotPassword">
        <source>Forgot Password?</source>
        <translation>Forgot Password?</translation>
    </message>
    <message id="goodsDeliveryNote">
        <source>Goods Delivery Note</source>
        <translation>Goods Delivery Note</translation>
    </message>
    <message id="goodsReceivedNote">
        <source>Goods Received Note</source>
        <translation>Goods Received Note</translation>
    </message>
    <message id="goodsReleaseNote">
        <source>Goods Release Note</source>
        <translation>Goods Release Note</translation>
    </message>
    <message id="goodsTransferNote">
        <source>Goods Transfer Note</source>
        <translation>Goods Transfer Note</translation>
    </message>
    <message id="googleSignup">
        <source>Continue with Google</source>
        <translation>Continue with Google</translation>
    </message>
    <message id="hasError">
        <source>An error occurred</source>
        <translation>An error occurred</translation>
    </message>
    <message id="height">
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message id="history_cash">
        <source>Cash</source>
        <translation>Cash</translation>
    </message>
    <message id="history_debit">
        <source>Debit</source>
        <translation>Debit</translation>
    </message>
    <message id="history_empty">
        <source>No sale in these days.</source>
        <translation>No sale in these days.</translation>
    </message>
    <message id="history_lines">
        <source>Lines: %1</source>
        <translation>Lines: %1</translation>
    </message>
    <message id="history_month">
        <source>30 days</source>
        <translation>30 days</translation>
    </message>
    <message id="history_pending">
        <source>Pending</source>
        <translation>Pending</translation>
    </message>
    <message id="history_range">
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message id="history_sale_gone">
        <source>This sale is no longer kept on this machine.</source>
        <translation>This sale is no longer kept on this machine.</translation>
    </message>
    <message id="history_search">
        <source>Number, customer, product or barcode</source>
        <translation>Number, customer, product or barcode</translation>
    </message>
    <message id="history_send_again">
        <source>Send again</source>
        <translation>Send again</translation>
    </message>
    <message id="history_sent_again">
        <source>The sale goes with the next upload.</source>
        <translation>The sale goes with the next upload.</translation>
    </message>
    <message id="history_state_refused">
        <source>Refused: %1</source>
        <translation>Refused: %1</translation>
    </message>
    <message id="history_state_sent">
        <source>Sent</source>
        <translation>Sent</translation>
    </message>
    <message id="history_state_waiting">
        <source>Waiting to be sent</source>
        <translation>Waiting to be sent</translation>
    </message>
    <message id="history_title">
        <source>Sales</source>
        <translation>Sales</translation>
    </message>
    <message id="history_today">
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message id="history_week">
        <source>7 days</source>
        <translation>7 days</translation>
    </message>
    <message id="homePage">
        <source>Home Page</source>
        <translation>Home Page</translation>
    </message>
    <message id="homepageSlide1">
        <source>Easy Management for your Store.</source>
        <translation>Easy Management for your Store.</translation>
    </message>
    <message id="homePageTitle">
        <source>Zeltra</source>
        <translation>Zeltra</translation>
    </message>
    <message id="hoursCount">
        <source>Hours Count</source>
        <translation>Hours Count</translation>
    </message>
    <message id="hoursTypeId">
        <source>Hours Type</source>
        <translation>Hours Type</translation>
    </message>
    <message id="hoursTypes_Daily">
        <source>Daily</source>
        <translation>Daily</translation>
    </message>
    <message id="hoursTypes_Monthly">
        <source>Monthly</source>
        <translation>Monthly</translation>
    </message>
    <message id="hoursTypes_Weekly">
        <source>Weekly</source>
        <translation>Weekly</translation>
    </message>
    <message id="incomeStatement">
        <source>Income Statement</source>
        <translation>Income Statement</translation>
    </message>
    <message id="inventory_Goods">
        <source>Inventory Goods</source>
        <translation>Inventory Goods</translation>
    </message>
    <message id="inventoryReports">
        <source>Inventory Reports</source>
        <translation>Inventory Reports</translation>
    </message>
    <message id="invoice_accepted">
        <source>Accepted by the server at %1 as invoice %2</source>
        <translation>Accepted by the server at %1 as invoice %2</translation>
    </message>
    <message id="invoice_change">
        <source>Change: %1</source>
        <translation>Change: %1</translation>
    </message>
    <message id="invoice_customer">
        <source>Customer: %1</source>
        <translation>Customer: %1</translation>
    </message>
    <message id="invoice_date">
        <source>Date: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message id="invoice_discount">
        <source>Discount: %1</source>
        <translation>Discount: %1</translation>
    </message>
    <message id="invoice_item">
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message id="invoice_line_total">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="invoice_pdf_failed">
        <source>The receipt could not be saved: %1</source>
        <translation>The receipt could not be saved: %1</translation>
    </message>
    <message id="invoice_pdf_saved">
        <source>Receipt saved to %1</source>
        <translation>Receipt saved to %1</translation>
    </message>
    <message id="invoice_pending">
        <source>Pending: not yet accepted by the server</source>
        <translation>Pending: not yet accepted by the server</translation>
    </message>
    <message id="invoice_pending_title">
        <source>Invoice (pending)</source>
        <translation>Invoice (pending)</translation>
    </message>
    <message id="invoice_price">
        <source>Price</source>
        <translation>Price</translation>
    </message>
    <message id="invoice_print">
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message id="invoice_print_failed">
        <source>The receipt could not be printed</source>
        <translation>The receipt could not be printed</translation>
    </message>
    <message id="invoice_qty">
        <source>Qty</source>
        <translation>Qty</translation>
    </message>
    <message id="invoice_received">
        <source>Received: %1</source>
        <translation>Received: %1</translation>
    </message>
    <message id="invoice_save_pdf">
        <source>Save as PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message id="invoice_subtotal">
        <source>Subtotal: %1</source>
        <translation>Subtotal: %1</translation>
    </message>
    <message id="invoice_tax">
        <source>Tax: %1</source>
        <translation>Tax: %1</translation>
    </message>
    <message id="invoice_title">
        <source>Invoice %1</source>
        <translation>Invoice %1</translation>
    </message>
    <message id="invoice_total">
        <source>Total: %1</source>
        <translation>Total: %1</translation>
    </message>
    <message id="isFreeShipping">
        <source>Is Free Shipping</source>
        <translation>Is Free Shipping</translation>
    </message>
    <message id="isShipEnabled">
        <source>Is Ship Enabled</source>
        <translation>Is Ship Enabled</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="layoutTip">
        <source>Grid or list</source>
        <translation>Grid or list</translation>
    </message>
    <message id="length">
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message id="locationPermissionsDenied">
        <source>Location permissions are denied</source>
        <translation>Location permissions are denied</translation>
    </message>
    <message id="locationPermissionsPermanentlyDenied">
        <source>Location permissions are permanently denied, we cannot request permissions.</source>
        <translation>Location permissions are permanently denied, we cannot request permissions.</translation>
    </message>
    <message id="locationServicesDisabled">
        <source>Location services are disabled. Please enable the services</source>
        <translation>Location services are disabled. Please enable the services</translation>
    </message>
    <message id="loggingOff">
        <source>Logging off</source>
        <translation>Logging off</translation>
    </message>
    <message id="login">
        <source>Log in</source>
        <translation>Log in</translation>
    </message>
    <message id="loginNoticed">
        <source>Don’t have an account?</source>
        <translation>Don’t have an account?</translation>
    </message>
    <message id="loginPage">
        <source>Login page</source>
        <translation>Login page</translation>
    </message>
    <message id="logoffConfirmMessage">
        <source>Signing out deletes this computer's copy of your stores' data. The server keeps everything, and it comes back at the next sign-in. Sign out?</source>
        <translation>Signing out deletes this computer's copy of your stores' data. The server keeps everything, and it comes back at the next sign-in. Sign out?</translation>
    </message>
    <message id="logoffWaitingChanges">
        <source>%1 changes made on this computer still wait for upload and would be lost. Send them first (Settings, Upload updates).</source>
        <translation>%1 changes made on this computer still wait for upload and would be lost. Send them first (Settings, Upload updates).</translation>
    </message>
    <message id="logout">
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message id="logoutDiscard">
        <source>Discard %1 changes and sign out</source>
        <translation>Discard %1 changes and sign out</translation>
    </message>
    <message id="logoutOffline">
        <source>Can't logout while the device is offline</source>
        <translation>Can't logout while the device is offline</translation>
    </message>
    <message id="logoutPendingUploads">
        <source>%1 changes have not reached the server yet. Upload them first, or sign out and discard them.</source>
        <translation>%1 changes have not reached the server yet. Upload them first, or sign out and discard them.</translation>
    </message>
    <message id="manage">
        <source>Manage</source>
        <translation>Manage</translation>
    </message>
    <message id="mapAttributionOsm">
        <source>© OpenStreetMap contributors</source>
        <translation>© OpenStreetMap contributors</translation>
    </message>
    <message id="mapWheelHint">
        <source>Hold Ctrl and turn the wheel to zoom the map</source>
        <translation>Hold Ctrl and turn the wheel to zoom the map</translation>
    </message>
    <message id="maxCreditLimit">
        <source>Max Credit Limit</source>
        <translation>Max Credit Limit</translation>
    </message>
    <message id="maxDebitLimit">
        <source>Max Debit Limit</source>
        <translation>Max Debit Limit</translation>
    </message>
    <message id="menuTip">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="message">
        <source>Welcome to Zeltra</source>
        <translation>Welcome to Zeltra</translation>
    </message>
    <message id="name">
        <source>%1&apos;s name</source>
        <translation>%1&apos;s name</translation>
    </message>
    <message id="nameHint">
        <source>Enter your name</source>
        <translation>Enter your name</translation>
    </message>
    <message id="netAddressEmpty">
        <source>(empty)</source>
        <translation>(empty)</translation>
    </message>
    <message id="netAddressInvalid">
        <source>The server address %1 is not a web address (http://host:port).</source>
        <translation>The server address %1 is not a web address (http://host:port).</translation>
    </message>
    <message id="netAddressInvalidSetting">
        <source>The server address %1 is not a web address (http://host:port): correct %2 in %3.</source>
        <translation>The server address %1 is not a web address (http://host:port): correct %2 in %3.</translation>
    </message>
    <message id="netAnswerTooLarge">
        <source>The answer to %1 is larger than %2 MiB, the limit set by servers/maxAnswerMiB in %3; nothing of it was kept.</source>
        <translation>The answer to %1 is larger than %2 MiB, the limit set by servers/maxAnswerMiB in %3; nothing of it was kept.</translation>
    </message>
    <message id="netCaFileUnreadable">
        <source>The certificate authorities file %1 (servers/caCertificates in %2) could not be read or holds no PEM certificate.</source>
        <translation>The certificate authorities file %1 (servers/caCertificates in %2) could not be read or holds no PEM certificate.</translation>
    </message>
    <message id="netCertificateNoReason">
        <source>the secure connection gave no reason</source>
        <translation>the secure connection gave no reason</translation>
    </message>
    <message id="netCertificateRefused">
        <source>The certificate of %1 was refused: %2. If the server uses a certificate authority of its own, name that authority's certificate (a PEM file) in servers/caCertificates in %3.</source>
        <translation>The certificate of %1 was refused: %2. If the server uses a certificate authority of its own, name that authority's certificate (a PEM file) in servers/caCertificates in %3.</translation>
    </message>
    <message id="netConnectionFailed">
        <source>The connection to the server failed (%1)</source>
        <translation>The connection to the server failed (%1)</translation>
    </message>
    <message id="netHeaderLineBreak">
        <source>The header %1 of %2 holds a line break, so the request was not sent.</source>
        <translation>The header %1 of %2 holds a line break, so the request was not sent.</translation>
    </message>
    <message id="netHubRedirectDowngrade">
        <source>The hub at %1 sent the connection on to %2, which is not encrypted; it was not followed.</source>
        <translation>The hub at %1 sent the connection on to %2, which is not encrypted; it was not followed.</translation>
    </message>
    <message id="netInvalidJson">
        <source>The server&apos;s answer to %1 is not valid JSON (%2).</source>
        <translation>The server&apos;s answer to %1 is not valid JSON (%2).</translation>
    </message>
    <message id="netPlainHttpRefused">
        <source>%1 is a plain http:// address of another machine: the password, the sign-in and every sale would cross the network unencrypted, so nothing was sent. Use its https:// address, or set servers/allowPlainHttp=true in %2 to allow plain http.</source>
        <translation>%1 is a plain http:// address of another machine: the password, the sign-in and every sale would cross the network unencrypted, so nothing was sent. Use its https:// address, or set servers/allowPlainHttp=true in %2 to allow plain http.</translation>
    </message>
    <message id="netProxyRefused">
        <source>%1 failed: %2 from the proxy in front of %3.</source>
        <translation>%1 failed: %2 from the proxy in front of %3.</translation>
    </message>
    <message id="netRedirectRefused">
        <source>%1 was sent on to %2, another server; it was not followed, so that the sign-in, the cookies and the data stay with their server. If the server has moved, correct its address in the settings.</source>
        <translation>%1 was sent on to %2, another server; it was not followed, so that the sign-in, the cookies and the data stay with their server. If the server has moved, correct its address in the settings.</translation>
    </message>
    <message id="netSignInExpired">
        <source>Your sign-in has expired and could not be renewed: please sign in again.</source>
        <translation>Your sign-in has expired and could not be renewed: please sign in again.</translation>
    </message>
    <message id="netStatusRefused">
        <source>The server refused %1 with status %2</source>
        <translation>The server refused %1 with status %2</translation>
    </message>
    <message id="netTimedOut">
        <source>The server did not answer %1 within %2 seconds.</source>
        <translation>The server did not answer %1 within %2 seconds.</translation>
    </message>
    <message id="netUnreachable">
        <source>The server could not be reached (%1)</source>
        <translation>The server could not be reached (%1)</translation>
    </message>
    <message id="newPassword">
        <source>New password</source>
        <translation>New password</translation>
    </message>
    <message id="no_store_selected">
        <source>Select Store First</source>
        <translation>Select Store First</translation>
    </message>
    <message id="noDataFound">
        <source>No data found</source>
        <translation>No data found</translation>
    </message>
    <message id="notAValidEmailOrPassword">
        <source>Please enter a valid e-mail or phone number</source>
        <translation>Please enter a valid e-mail or phone number</translation>
    </message>
    <message id="notes">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="notSavedField">
        <source>Not saved: %1: %2</source>
        <translation>Not saved: %1: %2</translation>
    </message>
    <message id="oldPassword">
        <source>Old password</source>
        <translation>Old password</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="passwordChanged">
        <source>The password was changed.</source>
        <translation>The password was changed.</translation>
    </message>
    <message id="passwordNotChanged">
        <source>The password was not changed.</source>
        <translation>The password was not changed.</translation>
    </message>
    <message id="pay_amount_missing">
        <source>Still missing</source>
        <translation>Still missing</translation>
    </message>
    <message id="pay_amount_receipt">
        <source>Amount received</source>
        <translation>Amount received</translation>
    </message>
    <message id="pay_amount_short">
        <source>The amount received is short by %1</source>
        <translation>The amount received is short by %1</translation>
    </message>
    <message id="pay_balance_insufficient">
        <source>The customer's balance is not enough</source>
        <translation>The customer's balance is not enough</translation>
    </message>
    <message id="pay_cash">
        <source>Cash</source>
        <translation>Cash</translation>
    </message>
    <message id="pay_change_due">
        <source>Change due</source>
        <translation>Change due</translation>
    </message>
    <message id="pay_debit">
        <source>Debit</source>
        <translation>Debit</translation>
    </message>
    <message id="pay_delivery">
        <source>Delivery</source>
        <translation>Delivery</translation>
    </message>
    <message id="pay_delivery_customer_only">
        <source>Delivery is for registered customers only</source>
        <translation>Delivery is for registered customers only</translation>
    </message>
    <message id="pay_invoice_sent">
        <source>The server accepted the invoice</source>
        <translation>The server accepted the invoice</translation>
    </message>
    <message id="pay_issue_occured">
        <source>The amount received is below the least amount for a sale on credit</source>
        <translation>The amount received is below the least amount for a sale on credit</translation>
    </message>
    <message id="pay_items_count">
        <source>Items: %1</source>
        <translation>Items: %1</translation>
    </message>
    <message id="pay_no_payment_has_selected">
        <source>No payment method chosen</source>
        <translation>No payment method chosen</translation>
    </message>
    <message id="pay_no_payment_is_selected">
        <source>No payment method chosen</source>
        <translation>No payment method chosen</translation>
    </message>
    <message id="pay_non_cash">
        <source>Non Cash</source>
        <translation>Non Cash</translation>
    </message>
    <message id="pay_pay_tip">
        <source>Pay (Enter)</source>
        <translation>Pay (Enter)</translation>
    </message>
    <message id="pay_payment">
        <source>Payment</source>
        <translation>Payment</translation>
    </message>
    <message id="pay_process_title">
        <source>Payment</source>
        <translation>Payment</translation>
    </message>
    <message id="pay_sale_kept">
        <source>The server did not answer: the sale is saved and will be sent with the next upload.</source>
        <translation>The server did not answer: the sale is saved and will be sent with the next upload.</translation>
    </message>
    <message id="pay_sale_waits_customer">
        <source>The sale is saved and will be sent once its customer is uploaded</source>
        <translation>The sale is saved and will be sent once its customer is uploaded</translation>
    </message>
    <message id="pay_total">
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message id="pay_total_bill">
        <source>Total bill:</source>
        <translation>Total bill:</translation>
    </message>
    <message id="payments">
        <source>Payments</source>
        <translation>Payments</translation>
    </message>
    <message id="personalInformation">
        <source>Personal Information</source>
        <translation>Personal Information</translation>
    </message>
    <message id="pointOfSalesDownloaded">
        <source>Point of sales downloaded</source>
        <translation>Point of sales downloaded</translation>
    </message>
    <message id="pos">
        <source>Point of sale</source>
        <translation>Point of sale</translation>
    </message>
    <message id="pos_available_only">
        <source>Only %1 in stock</source>
        <translation>Only %1 in stock</translation>
    </message>
    <message id="pos_category">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="pos_clear_cart">
        <source>Clear cart</source>
        <translation>Clear cart</translation>
    </message>
    <message id="pos_clear_customer">
        <source>Sell without this customer</source>
        <translation>Sell without this customer</translation>
    </message>
    <message id="pos_currency_lock">
        <source>Showing %1 products (the cart's currency)</source>
        <translation>Showing %1 products (the cart's currency)</translation>
    </message>
    <message id="pos_invalid_currency">
        <source>The cart holds products of another currency</source>
        <translation>The cart holds products of another currency</translation>
    </message>
    <message id="pos_no_customer">
        <source>No customer</source>
        <translation>No customer</translation>
    </message>
    <message id="pos_no_data">
        <source>No customers</source>
        <translation>No customers</translation>
    </message>
    <message id="pos_no_point_of_sale">
        <source>The point of sale was not found.</source>
        <translation>The point of sale was not found.</translation>
    </message>
    <message id="pos_no_product_selected">
        <source>No products in the cart</source>
        <translation>No products in the cart</translation>
    </message>
    <message id="pos_no_server">
        <source>The ERP server client is not ready yet.</source>
        <translation>The ERP server client is not ready yet.</translation>
    </message>
    <message id="pos_not_selected">
        <source>Not Selected</source>
        <translation>Not Selected</translation>
    </message>
    <message id="pos_open_scanner">
        <source>Open Scanner</source>
        <translation>Open Scanner</translation>
    </message>
    <message id="pos_pay_tip">
        <source>Pay (F12 or Ctrl+Enter); + and - change the last line</source>
        <translation>Pay (F12 or Ctrl+Enter); + and - change the last line</translation>
    </message>
    <message id="pos_product_search">
        <source>Product Search</source>
        <translation>Product Search</translation>
    </message>
    <message id="pos_quantities_as_of">
        <source>The server cannot be reached: quantities as of %1</source>
        <translation>The server cannot be reached: quantities as of %1</translation>
    </message>
    <message id="pos_sale_title">
        <source>Sale</source>
        <translation>Sale</translation>
    </message>
    <message id="pos_search_tip">
        <source>Search (/ or Ctrl+F)</source>
        <translation>Search (/ or Ctrl+F)</translation>
    </message>
    <message id="pos_select_customer">
        <source>Select Customer</source>
        <translation>Select Customer</translation>
    </message>
    <message id="pos_selected_footer">
        <source>%1 in the cart · %2</source>
        <translation>%1 in the cart · %2</translation>
    </message>
    <message id="pos_unknown_barcode">
        <source>No product has the barcode %1</source>
        <translation>No product has the barcode %1</translation>
    </message>
    <message id="pos_waiting_customer">
        <source>%1 (waiting for upload)</source>
        <translation>%1 (waiting for upload)</translation>
    </message>
    <message id="pos_warehouse_required">
        <source>Choose a warehouse of this store before saving the point of sale</source>
        <translation>Choose a warehouse of this store before saving the point of sale</translation>
    </message>
    <message id="pos_whole_units">
        <source>Only whole units can be sold: %1 is not a whole number</source>
        <translation>Only whole units can be sold: %1 is not a whole number</translation>
    </message>
    <message id="pos_wrong_currency">
        <source>The customer's currency is not the cart's</source>
        <translation>The customer's currency is not the cart's</translation>
    </message>
    <message id="posAccountingClassId">
        <source>accountingClassId</source>
        <translation>accountingClassId</translation>
    </message>
    <message id="posCanSellFromOtherWarehouses">
        <source>canSellFromOtherWarehouses</source>
        <translation>canSellFromOtherWarehouses</translation>
    </message>
    <message id="position">
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message id="posName">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="poss">
        <source>Point of sales</source>
        <translation>Point of sales</translation>
    </message>
    <message id="posting">
        <source>Posting</source>
        <translation>Posting</translation>
    </message>
    <message id="posWarehouseId">
        <source>warehouseId</source>
        <translation>warehouseId</translation>
    </message>
    <message id="price">
        <source>Price</source>
        <translation>Price</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>Process</translation>
    </message>
    <message id="product">
        <source>Product</source>
        <translation>Product</translation>
    </message>
    <message id="productBarcodeShown">
        <source>Barcode %1</source>
        <translation>Barcode %1</translation>
    </message>
    <message id="productCategories">
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message id="productFilterLabel">
        <source>Name or barcode</source>
        <translation>Name or barcode</translation>
    </message>
    <message id="productPendingUpload">
        <source>Waiting for upload</source>
        <translation>Waiting for upload</translation>
    </message>
    <message id="products">
        <source>Products</source>
        <translation>Products</translation>
    </message>
    <message id="productsDownloaded">
        <source>Products downloaded</source>
        <translation>Products downloaded</translation>
    </message>
    <message id="productStockShown">
        <source>In stock: %1</source>
        <translation>In stock: %1</translation>
    </message>
    <message id="purchases">
        <source>Purchases</source>
        <translation>Purchases</translation>
    </message>
    <message id="receipts">
        <source>Receipts</source>
        <translation>Receipts</translation>
    </message>
    <message id="rememberMe">
        <source>Remember me</source>
        <translation>Remember me</translation>
    </message>
    <message id="reportsCurrency">
        <source>Reports&apos; Currency</source>
        <translation>Reports&apos; Currency</translation>
    </message>
    <message id="requiredField">
        <source>This field is required</source>
        <translation>This field is required</translation>
    </message>
    <message id="responsibleId">
        <source>Responsible</source>
        <translation>Responsible</translation>
    </message>
    <message id="salary">
        <source>Salary</source>
        <translation>Salary</translation>
    </message>
    <message id="sale_refused_line">
        <source>Sale of %1 saved %2, refused: %3</source>
        <translation>Sale of %1 saved %2, refused: %3</translation>
    </message>
    <message id="sales">
        <source>Sales</source>
        <translation>Sales</translation>
    </message>
    <message id="sales_waiting">
        <source>Sales waiting to be sent: %1 · refused by the server: %2</source>
        <translation>Sales waiting to be sent: %1 · refused by the server: %2</translation>
    </message>
    <message id="salesReturn">
        <source>Sales Return</source>
        <translation>Sales Return</translation>
    </message>
    <message id="saved">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="savedSignInUnreadable">
        <source>The saved sign-in of %1 cannot be read, so nobody is signed in (%2). Sign in again; the data on this computer is kept.</source>
        <translation>The saved sign-in of %1 cannot be read, so nobody is signed in (%2). Sign in again; the data on this computer is kept.</translation>
    </message>
    <message id="saveTip">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="selectStoreTip">
        <source>Work in this store</source>
        <translation>Work in this store</translation>
    </message>
    <message id="selectTheParent">
        <source>Select The Parent</source>
        <translation>Select The Parent</translation>
    </message>
    <message id="send_update">
        <source>Upload updates</source>
        <translation>Upload updates</translation>
    </message>
    <message id="serverAddressMissing">
        <source>Enter the ERP server&apos;s address, for example https://erp.example.com.</source>
        <translation>Enter the ERP server&apos;s address, for example https://erp.example.com.</translation>
    </message>
    <message id="serverChange">
        <source>Change server</source>
        <translation>Change server</translation>
    </message>
    <message id="serverCheckAndSave">
        <source>Check and save</source>
        <translation>Check and save</translation>
    </message>
    <message id="serverErpAddress">
        <source>ERP server address</source>
        <translation>ERP server address</translation>
    </message>
    <message id="serverFirstRun">
        <source>Enter the address of your shop&apos;s ERP server. It is checked before it is saved.</source>
        <translation>Enter the address of your shop&apos;s ERP server. It is checked before it is saved.</translation>
    </message>
    <message id="serverIdentityAddress">
        <source>Identity server address (only when it differs)</source>
        <translation>Identity server address (only when it differs)</translation>
    </message>
    <message id="serverNotErp">
        <source>%1 does not answer as the ERP server does (%2 to a request without a sign-in). Check that this is the ERP server&apos;s own address, without /api.</source>
        <translation>%1 does not answer as the ERP server does (%2 to a request without a sign-in). Check that this is the ERP server&apos;s own address, without /api.</translation>
    </message>
    <message id="serverNotIdentity">
        <source>%1 does not answer as the identity server does (%2 for its sign-in). Check the identity server&apos;s address, or leave it empty when the ERP server signs in too.</source>
        <translation>%1 does not answer as the identity server does (%2 for its sign-in). Check the identity server&apos;s address, or leave it empty when the ERP server signs in too.</translation>
    </message>
    <message id="serverSaved">
        <source>Server saved: %1</source>
        <translation>Server saved: %1</translation>
    </message>
    <message id="serverTitle">
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="shift_back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="shift_close_button">
        <source>Close the shift</source>
        <translation>Close the shift</translation>
    </message>
    <message id="shift_close_refused">
        <source>Closing another employee's shift needs the right to manage points of sale.</source>
        <translation>Closing another employee's shift needs the right to manage points of sale.</translation>
    </message>
    <message id="shift_close_store">
        <source>Close and keep the Z report</source>
        <translation>Close and keep the Z report</translation>
    </message>
    <message id="shift_closed_toast">
        <source>The shift is closed: Z report %1 is kept.</source>
        <translation>The shift is closed: Z report %1 is kept.</translation>
    </message>
    <message id="shift_continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="shift_count_by_notes">
        <source>Count notes and coins</source>
        <translation>Count notes and coins</translation>
    </message>
    <message id="shift_count_missing">
        <source>Count the drawer in %1.</source>
        <translation>Count the drawer in %1.</translation>
    </message>
    <message id="shift_count_title">
        <source>Count the drawer</source>
        <translation>Count the drawer</translation>
    </message>
    <message id="shift_counted">
        <source>Counted: %1</source>
        <translation>Counted: %1</translation>
    </message>
    <message id="shift_counted_of">
        <source>Counted in %1</source>
        <translation>Counted in %1</translation>
    </message>
    <message id="shift_difference">
        <source>Difference: %1</source>
        <translation>Difference: %1</translation>
    </message>
    <message id="shift_expected">
        <source>Expected: %1</source>
        <translation>Expected: %1</translation>
    </message>
    <message id="shift_float_of">
        <source>Opening float in %1</source>
        <translation>Opening float in %1</translation>
    </message>
    <message id="shift_needed">
        <source>Open the shift first: a sale is made only inside an open shift.</source>
        <translation>Open the shift first: a sale is made only inside an open shift.</translation>
    </message>
    <message id="shift_none_open">
        <source>No shift is open on this point of sale.</source>
        <translation>No shift is open on this point of sale.</translation>
    </message>
    <message id="shift_note">
        <source>Note on the difference</source>
        <translation>Note on the difference</translation>
    </message>
    <message id="shift_note_needed">
        <source>The drawer differs in currency %1: write a note.</source>
        <translation>The drawer differs in currency %1: write a note.</translation>
    </message>
    <message id="shift_open_button">
        <source>Open the shift</source>
        <translation>Open the shift</translation>
    </message>
    <message id="shift_open_hint">
        <source>The opening float in the drawer, per currency (empty is 0).</source>
        <translation>The opening float in the drawer, per currency (empty is 0).</translation>
    </message>
    <message id="shift_open_title">
        <source>Open the shift</source>
        <translation>Open the shift</translation>
    </message>
    <message id="shift_other_text">
        <source>The shift of %1 is open since %2. Continue in it, or close it.</source>
        <translation>The shift of %1 is open since %2. Continue in it, or close it.</translation>
    </message>
    <message id="shift_other_title">
        <source>Another employee's shift</source>
        <translation>Another employee's shift</translation>
    </message>
    <message id="shift_title">
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message id="shift_x_title">
        <source>X report</source>
        <translation>X report</translation>
    </message>
    <message id="shift_z_differences">
        <source>differences %1</source>
        <translation>differences %1</translation>
    </message>
    <message id="shift_z_list">
        <source>Z reports</source>
        <translation>Z reports</translation>
    </message>
    <message id="shift_z_made">
        <source>Z report %1 is kept.</source>
        <translation>Z report %1 is kept.</translation>
    </message>
    <message id="shift_z_none">
        <source>No Z report yet.</source>
        <translation>No Z report yet.</translation>
    </message>
    <message id="shipping">
        <source>Shipping</source>
        <translation>Shipping</translation>
    </message>
    <message id="shippingAndDelivery">
        <source>Shipping &amp; Delivery</source>
        <translation>Shipping &amp; Delivery</translation>
    </message>
    <message id="shipSeparately">
        <source>Ship Separately</source>
        <translation>Ship Separately</translation>
    </message>
    <message id="shortDescription">
        <source>Short Description</source>
        <translation>Short Description</translation>
    </message>
    <message id="showCustomerEmail">
        <source>Show Customer Email</source>
        <translation>Show Customer Email</translation>
    </message>
    <message id="showFaxNumber">
        <source>Show Fax Number</source>
        <translation>Show Fax Number</translation>
    </message>
    <message id="showFirstName">
        <source>Show First Name</source>
        <translation>Show First Name</translation>
    </message>
    <message id="showLastName">
        <source>Show Last Name</source>
        <translation>Show Last Name</translation>
    </message>
    <message id="showNotification">
        <source>Show notifications</source>
        <translation>Show notifications</translation>
    </message>
    <message id="showOrderId">
        <source>Show Order #</source>
        <translation>Show Order #</translation>
    </message>
    <message id="showProductIndex">
        <source>Show Product Index</source>
        <translation>Show Product Index</translation>
    </message>
    <message id="showQRCode">
        <source>Show QR Code</source>
        <translation>Show QR Code</translation>
    </message>
    <message id="showSaller">
        <source>Show Sellers</source>
        <translation>Show Sellers</translation>
    </message>
    <message id="showTax">
        <source>Show Tax</source>
        <translation>Show Tax</translation>
    </message>
    <message id="signInFieldsMissing">
        <source>Enter your e-mail and password</source>
        <translation>Enter your e-mail and password</translation>
    </message>
    <message id="signInFinished">
        <source>All finished!</source>
        <translation>All finished!</translation>
    </message>
    <message id="signInSucceeded">
        <source>Login successful!</source>
        <translation>Login successful!</translation>
    </message>
    <message id="signInWait">
        <source>Please wait, processing...</source>
        <translation>Please wait, processing...</translation>
    </message>
    <message id="signup">
        <source>Sign up</source>
        <translation>Sign up</translation>
    </message>
    <message id="signupNoticed">
        <source>Already have an account</source>
        <translation>Already have an account</translation>
    </message>
    <message id="state">
        <source>State</source>
        <translation>State</translation>
    </message>
    <message id="statementOfCashFlows">
        <source>Statement Of Cash Flows</source>
        <translation>Statement Of Cash Flows</translation>
    </message>
    <message id="stateProvinceDownloading">
        <source>States/Provinces downloading</source>
        <translation>States/Provinces downloading</translation>
    </message>
    <message id="states">
        <source>States</source>
        <translation>States</translation>
    </message>
    <message id="store">
        <source>Store</source>
        <translation>Store</translation>
    </message>
    <message id="store_selected">
        <source>The Store Has been Selected</source>
        <translation>The Store Has been Selected</translation>
    </message>
    <message id="storeCategory">
        <source>Store Category</source>
        <translation>Store Category</translation>
    </message>
    <message id="storeCurrencies">
        <source>Store Currencies</source>
        <translation>Store Currencies</translation>
    </message>
    <message id="storeDiscount">
        <source>Store Discount</source>
        <translation>Store Discount</translation>
    </message>
    <message id="storeOrders">
        <source>Store Orders</source>
        <translation>Store Orders</translation>
    </message>
    <message id="stores">
        <source>Stores</source>
        <translation>Stores</translation>
    </message>
    <message id="storesDownloaded">
        <source>Stores downloaded</source>
        <translation>Stores downloaded</translation>
    </message>
    <message id="submitInfo">
        <source>Submit info.</source>
        <translation>Submit info.</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message id="syncContinue">
        <source>Continue to the stores</source>
        <translation>Continue to the stores</translation>
    </message>
    <message id="Syncing_finish">
        <source>Download finished</source>
        <translation>Download finished</translation>
    </message>
    <message id="Syncing_page">
        <source>Syncing</source>
        <translation>Syncing</translation>
    </message>
    <message id="syncTook">
        <source>Took %1 s</source>
        <translation>Took %1 s</translation>
    </message>
    <message id="trialBalance">
        <source>Trial Balance</source>
        <translation>Trial Balance</translation>
    </message>
    <message id="tryAgain">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="undefinad_select_item">
        <source>-------</source>
        <translation>-------</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="updateNow">
        <source>Fetch Update</source>
        <translation>Fetch Update</translation>
    </message>
    <message id="updatesAlreadyRunning">
        <source>Updates are already being fetched; wait for them to finish.</source>
        <translation>Updates are already being fetched; wait for them to finish.</translation>
    </message>
    <message id="uploadDone">
        <source>Everything was uploaded</source>
        <translation>Everything was uploaded</translation>
    </message>
    <message id="uploadNoReason">
        <source>the server gave no reason</source>
        <translation>the server gave no reason</translation>
    </message>
    <message id="uploadRefused">
        <source>%1 records were not accepted by the server; they wait for the next upload. First reason: %2</source>
        <translation>%1 records were not accepted by the server; they wait for the next upload. First reason: %2</translation>
    </message>
    <message id="uploadRunning">
        <source>An upload is already running; wait for it to finish.</source>
        <translation>An upload is already running; wait for it to finish.</translation>
    </message>
    <message id="useExpiryDate">
        <source>Use Expiry Date</source>
        <translation>Use Expiry Date</translation>
    </message>
    <message id="userName">
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message id="userSettings">
        <source>User settings</source>
        <translation>User settings</translation>
    </message>
    <message id="vender">
        <source>Vendor</source>
        <translation>Vendor</translation>
    </message>
    <message id="vendors">
        <source>Vendors</source>
        <translation>Vendors</translation>
    </message>
    <message id="vendorsDownloaded">
        <source>Vendors downloaded</source>
        <translation>Vendors downloaded</translation>
    </message>
    <message id="warehouse">
        <source>Warehouse</source>
        <translation>Warehouse</translation>
    </message>
    <message id="warehouses">
        <source>Warehouses</source>
        <translation>Warehouses</translation>
    </message>
    <message id="warehousesDownloaded">
        <source>Warehouses downloaded</source>
        <translation>Warehouses downloaded</translation>
    </message>
    <message id="weight">
        <source>Weight</source>
        <translation>Weight</translation>
    </message>
    <message id="width">
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message id="z_cash_sales">
        <source>Cash sales (%1)</source>
        <translation>Cash sales (%1)</translation>
    </message>
    <message id="z_closed">
        <source>Closed %1 by %2</source>
        <translation>Closed %1 by %2</translation>
    </message>
    <message id="z_counted">
        <source>Counted</source>
        <translation>Counted</translation>
    </message>
    <message id="z_debit_cash">
        <source>Paid in cash on debit sales</source>
        <translation>Paid in cash on debit sales</translation>
    </message>
    <message id="z_debit_sales">
        <source>Debit sales (%1)</source>
        <translation>Debit sales (%1)</translation>
    </message>
    <message id="z_difference">
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message id="z_expected">
        <source>Expected in the drawer</source>
        <translation>Expected in the drawer</translation>
    </message>
    <message id="z_fees">
        <source>Fees</source>
        <translation>Fees</translation>
    </message>
    <message id="z_float">
        <source>Opening float</source>
        <translation>Opening float</translation>
    </message>
    <message id="z_method">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message id="z_note">
        <source>Note: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message id="z_opened">
        <source>Opened %1 by %2</source>
        <translation>Opened %1 by %2</translation>
    </message>
    <message id="z_pending">
        <source>Waiting to be sent (%1)</source>
        <translation>Waiting to be sent (%1)</translation>
    </message>
    <message id="z_point_of_sale">
        <source>Point of sale: %1</source>
        <translation>Point of sale: %1</translation>
    </message>
    <message id="z_refused">
        <source>Refused (%1)</source>
        <translation>Refused (%1)</translation>
    </message>
    <message id="z_sales_count">
        <source>Number of sales</source>
        <translation>Number of sales</translation>
    </message>
    <message id="z_title">
        <source>Z report %1</source>
        <translation>Z report %1</translation>
    </message>
    <message id="z_unsettled">
        <source>Sales the server has not taken</source>
        <translation>Sales the server has not taken</translation>
    </message>
    <message id="z_unsettled_refused">
        <source>refused: %1</source>
        <translation>refused: %1</translation>
    </message>
    <message id="z_unsettled_waiting">
        <source>waiting to be sent</source>
        <translation>waiting to be sent</translation>
    </message>
    <message id="shift_open_already">
        <source>This point of sale has a shift open already.</source>
        <translation>This point of sale has a shift open already.</translation>
    </message>
    <message id="shift_float_negative">
        <source>An opening float cannot be below zero.</source>
        <translation>An opening float cannot be below zero.</translation>
    </message>
    <message id="shift_not_found">
        <source>The shift %1 was not found.</source>
        <translation>The shift %1 was not found.</translation>
    </message>
    <message id="shift_closed_already">
        <source>The shift %1 is closed already.</source>
        <translation>The shift %1 is closed already.</translation>
    </message>
    <message id="shift_count_negative">
        <source>A counted amount cannot be below zero.</source>
        <translation>A counted amount cannot be below zero.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name></name>
    <message id="aboutUs">
        <source>About us</source>
        <translation>معلومات عنا</translation>
    </message>
    <message id="acceptingOrders">
        <source>Accepting Orders</source>
        <translation>قبول الطلبات</translation>
    </message>
    <message id="access">
        <source>Access</source>
        <translation>وصول</translation>
    </message>
    <message id="accounting">
        <source>Accounting</source>
        <translation>الحسابات</translation>
    </message>
    <message id="accountingClasses">
        <source>Accounting Classes</source>
        <translation>مركز تكلفة</translation>
    </message>
    <message id="accountingClassesDownloaded">
        <source>Accounting classes downloaded</source>
        <translation>تم تحميل مراكز التكلفة</translation>
    </message>
    <message id="accountingPeriods">
        <source>Accounting Periods</source>
        <translation>فترة محاسبية</translation>
    </message>
    <message id="accountingReports">
        <source>Accounting Reports</source>
        <translation>تقارير محاسبية</translation>
    </message>
    <message id="accounts">
        <source>Accounts</source>
        <translation>الحسابات</translation>
    </message>
    <message id="accountsDownloaded">
        <source>Accounts downloaded</source>
        <translation>تم تحميل الحسابات</translation>
    </message>
    <message id="accountStatement">
        <source>Account Statement</source>
        <translation>كشف حساب</translation>
    </message>
    <message id="active">
        <source>Active</source>
        <translation>فعال</translation>
    </message>
    <message id="add_Edit">
        <source>Add/Edit %1</source>
        <translation> تعديل بيانات ال%1</translation>
    </message>
    <message id="add_or_link_baseobject">
        <source>Find or add</source>
        <translation>بحث أو إضافة</translation>
    </message>
    <message id="additionalShippingCharge">
        <source>Additional Shipping Charge</source>
        <translation>تكاليف اضافة للشحن</translation>
    </message>
    <message id="addNewItems">
        <source>Add new items</source>
        <translation>إضافة عناصر جديدة</translation>
    </message>
    <message id="addOrLinkFailed">
        <source>Something went wrong; nothing was saved. Try again.</source>
        <translation>حدث خطأ ولم يُحفظ شيء. حاول مرة أخرى.</translation>
    </message>
    <message id="addOrLinkNoServer">
        <source>No connection to the server; sign in again.</source>
        <translation>لا يوجد اتصال بالخادم؛ سجّل الدخول مرة أخرى.</translation>
    </message>
    <message id="addOrLinkNothingFound">
        <source>Nobody found. Add a new one with the + button.</source>
        <translation>لم يُعثر على أحد. أضف جديدًا بزر +.</translation>
    </message>
    <message id="addOrLinkSearchFailed">
        <source>The search did not work: %1</source>
        <translation>لم ينجح البحث: %1</translation>
    </message>
    <message id="addOrLinkSearchHint">
        <source>Type an e-mail or phone and press the search icon</source>
        <translation>اكتب بريدًا إلكترونيًا أو رقم هاتف ثم اضغط أيقونة البحث</translation>
    </message>
    <message id="addOrLinkSearchTip">
        <source>Search the server</source>
        <translation>البحث في الخادم</translation>
    </message>
    <message id="addOrLinkSearchTooShort">
        <source>Type at least three characters of the e-mail or phone</source>
        <translation>اكتب ثلاثة أحرف على الأقل من البريد الإلكتروني أو الهاتف</translation>
    </message>
    <message id="allowEditExchangeRate">
        <source>Allow Edit Exchange Rate</source>
        <translation>السماح بتعديل سعر الصرف</translation>
    </message>
    <message id="allowPromotions">
        <source>Allow Promotions</source>
        <translation>السماح بالعروض الترويجية</translation>
    </message>
    <message id="AllowSalesInDebit">
        <source>Allow Sales On Credit</source>
        <translation>السماح البيع بالدين</translation>
    </message>
    <message id="allowShipping">
        <source>Allow Shipping</source>
        <translation>السماح بالشحن</translation>
    </message>
    <message id="allowShowCustomers">
        <source>Allow Show Customers</source>
        <translation>السماح بظهور العملاء</translation>
    </message>
    <message id="appTitle">
        <source>Zeltra Stores</source>
        <translation>Zeltra Stores</translation>
    </message>
    <message id="autodownloaddataupdate">
        <source>Auto download data update</source>
        <translation>تحديث تلقائي</translation>
    </message>
    <message id="backTip">
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
    <message id="balanceSheet">
        <source>Balance Sheet</source>
        <translation>الميزانية العمومية</translation>
    </message>
    <message id="barcode">
        <source>Barcode</source>
        <translation>الباركود</translation>
    </message>
    <message id="baseProductId">
        <source>Base Product</source>
        <translation>الصنف الاساسي</translation>
    </message>
    <message id="baseQuantity">
        <source>Base Quantity</source>
        <translation>الكمية من الصنف الاساسي</translation>
    </message>
    <message id="beta">
        <source>Beta</source>
        <translation>تجريبي</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message id="changeLanguage">
        <source>Change language</source>
        <translation>تغيير اللغة</translation>
    </message>
    <message id="changePassword">
        <source>Change password</source>
        <translation>تغيير كلمة المرور</translation>
    </message>
    <message id="confirmNewPassword">
        <source>Confirm new password</source>
        <translation>تأكيد كلمة السر الجديدة</translation>
    </message>
    <message id="continue1">
        <source>Continue</source>
        <translation>إستمر</translation>
    </message>
    <message id="countries">
        <source>Countries</source>
        <translation>الدول</translation>
    </message>
    <message id="countriesDownloading">
        <source>Countries downloading</source>
        <translation>تحميل بيانات الدول</translation>
    </message>
    <message id="country">
        <source>Country</source>
        <translation>دولة</translation>
    </message>
    <message id="createAccount">
        <source>Create new account</source>
        <translation>إنشاء حساب جديد</translation>
    </message>
    <message id="currencies">
        <source>Currencies</source>
        <translation>عملات</translation>
    </message>
    <message id="currenciesDownloaded">
        <source>Currencies downloaded</source>
        <translation>تم تحميل العملات</translation>
    </message>
    <message id="currency">
        <source>Currency</source>
        <translation>عملة</translation>
    </message>
    <message id="currentUser">
        <source>Current user</source>
        <translation>المستخدم الحالي</translation>
    </message>
    <message id="customer">
        <source>Customer</source>
        <translation>عميل</translation>
    </message>
    <message id="customers">
        <source>Customers</source>
        <translation>العملاء</translation>
    </message>
    <message id="customersDownloaded">
        <source>Customers downloaded</source>
        <translation>تم تحميل العملاء</translation>
    </message>
    <message id="customizeAccessList">
        <source>customize Access List </source>
        <translation>تخصيص قائمة الصلاحيات</translation>
    </message>
    <message id="darkmode">
        <source>Dark mode</source>
        <translation>الوضع المظلم</translation>
    </message>
    <message id="dateOfBirth">
        <source>Date of Birth</source>
        <translation>تاريخ الولادة</translation>
    </message>
    <message id="displayedNameOnBill">
        <source>Display Name On Bill</source>
        <translation>اظهار الاسم علي الفاتورة</translation>
    </message>
    <message id="district">
        <source>District</source>
        <translation>مديرية</translation>
    </message>
    <message id="districts">
        <source>Districts</source>
        <translation>مديريات</translation>
    </message>
    <message id="districtsDownloading">
        <source>Districts downloading</source>
        <translation>تحميل بيانات المديريات</translation>
    </message>
    <message id="done">
        <source>Done</source>
        <translation>تم</translation>
    </message>
    <message id="downloadRunning">
        <source>A download is already running; wait for it to finish.</source>
        <translation>يجري تنزيل بالفعل؛ انتظر حتى ينتهي.</translation>
    </message>
    <message id="downloadStarting">
        <source>Starting the download</source>
        <translation>بدء التحميل</translation>
    </message>
    <message id="editTip">
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message id="email">
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message id="emailHint">
        <source>Enter your Email</source>
        <translation>أدخل بريدك الالكتروني</translation>
    </message>
    <message id="employee">
        <source>Employee</source>
        <translation>موظف</translation>
    </message>
    <message id="employees">
        <source>Employees</source>
        <translation>الموظفين</translation>
    </message>
    <message id="employeesDownloaded">
        <source>Employees downloaded</source>
        <translation>تم تحميل الموظفين</translation>
    </message>
    <message id="employmentTypeId">
        <source>Employment Type</source>
        <translation>نوع الوظيفة</translation>
    </message>
    <message id="employmentTypes_Full_time">
        <source>Full time</source>
        <translation>دوام كامل</translation>
    </message>
    <message id="employmentTypes_Leased">
        <source>Leased</source>
        <translation>تعاقد</translation>
    </message>
    <message id="employmentTypes_Part_time">
        <source>Part time</source>
        <translation>دوام جزئي</translation>
    </message>
    <message id="employmentTypes_Seasonal">
        <source>Seasonal</source>
        <translation>موسمي</translation>
    </message>
    <message id="employmentTypes_Temporary">
        <source>Temporary</source>
        <translation>مؤقت</translation>
    </message>
    <message id="erpServer">
        <source>ERP server</source>
        <translation>خادم ERP</translation>
    </message>
    <message id="exchange">
        <source>Exchange</source>
        <translation>مصارفة</translation>
    </message>
    <message id="facebookSignup">
        <source>Continue with Facebook</source>
        <translation>المتابعة عبر فيسبوك</translation>
    </message>
    <message id="fieldIsRequired">
        <source>Field is required</source>
        <translation>هذا الحقل مطلوب</translation>
    </message>
    <message id="fieldNotNumber">
        <source>Only a number, such as 12.5</source>
        <translation>رقم فقط، مثل 12.5</translation>
    </message>
    <message id="fieldNotWholeNumber">
        <source>Only a whole number, such as 12</source>
        <translation>رقم صحيح فقط، مثل 12</translation>
    </message>
    <message id="fieldNumberMissing">
        <source>Enter a number</source>
        <translation>أدخل رقمًا</translation>
    </message>
    <message id="filter">
        <source>Filter</source>
        <translation>تصفية</translation>
    </message>
    <message id="filterTip">
        <source>Filter</source>
        <translation>تصفية</translation>
    </message>
    <message id="forgotPassword">
        <source>Forgot Password?</source>
        <translation>نسيت كلمة المرور؟</translation>
    </message>
    <message id="goodsDeliveryNote">
        <source>Goods Delivery Note</source>
        <translation> توصيل منتجات</translation>
    </message>
    <message id="goodsReceivedNote">
        <source>Goods Received Note</source>
        <translation>استلام مخازني</translation>
    </message>
    <message id="goodsReleaseNote">
        <source>Goods Release Note</source>
        <translation>صرف مخازني</translation>
    </message>
    <message id="goodsTransferNote">
        <source>Goods Transfer Note</source>
        <translation>نقل مخازني</translation>
    </message>
    <message id="googleSignup">
        <source>Continue with Google</source>
        <translation>المتابعة عبر جوجل</translation>
    </message>
    <message id="hasError">
        <source>An error occurred</source>
        <translation>حدث خطأ</translation>
    </message>
    <message id="height">
        <source>Height</source>
        <translation>الارتفاع</translation>
    </message>
    <message id="history_cash">
        <source>Cash</source>
        <translation>نقدًا</translation>
    </message>
    <message id="history_debit">
        <source>Debit</source>
        <translation>آجل</translation>
    </message>
    <message id="history_empty">
        <source>No sale in these days.</source>
        <translation>لا مبيعات في هذه الأيام.</translation>
    </message>
    <message id="history_lines">
        <source>Lines: %1</source>
        <translation>البنود: %1</translation>
    </message>
    <message id="history_month">
        <source>30 days</source>
        <translation>٣٠ يومًا</translation>
    </message>
    <message id="history_pending">
        <source>Pending</source>
        <translation>قيد الإرسال</translation>
    </message>
    <message id="history_range">
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message id="history_sale_gone">
        <source>This sale is no longer kept on this machine.</source>
        <translation>لم تعد هذه البيعة محفوظة على هذا الجهاز.</translation>
    </message>
    <message id="history_search">
        <source>Number, customer, product or barcode</source>
        <translation>الرقم أو العميل أو المنتج أو الباركود</translation>
    </message>
    <message id="history_send_again">
        <source>Send again</source>
        <translation>أرسل مجددًا</translation>
    </message>
    <message id="history_sent_again">
        <source>The sale goes with the next upload.</source>
        <translation>ستُرسل البيعة مع الرفع التالي.</translation>
    </message>
    <message id="history_state_refused">
        <source>Refused: %1</source>
        <translation>مرفوضة: %1</translation>
    </message>
    <message id="history_state_sent">
        <source>Sent</source>
        <translation>أُرسلت</translation>
    </message>
    <message id="history_state_waiting">
        <source>Waiting to be sent</source>
        <translation>بانتظار الإرسال</translation>
    </message>
    <message id="history_title">
        <source>Sales</source>
        <translation>المبيعات</translation>
    </message>
    <message id="history_today">
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message id="history_week">
        <source>7 days</source>
        <translation>٧ أيام</translation>
    </message>
    <message id="homePage">
        <source>Home Page</source>
        <translation>الصفحة الرئيسية</translation>
    </message>
    <message id="homepageSlide1">
        <source>Easy Management for your Store.</source>
        <translation>إدارة سهلة لمتجرك.</translation>
    </message>
    <message id="homePageTitle">
        <source>Zeltra</source>
        <translation>زيلترا</translation>
    </message>
    <message id="hoursCount">
        <source>Hours Count</source>
        <translation>عدد الساعات</translation>
    </message>
    <message id="hoursTypeId">
        <source>Hours Type</source>
        <translation>لكل</translation>
    </message>
    <message id="hoursTypes_Daily">
        <source>Daily</source>
        <translation>يومي</translation>
    </message>
    <message id="hoursTypes_Monthly">
        <source>Monthly</source>
        <translation>شهري</translation>
    </message>
    <message id="hoursTypes_Weekly">
        <source>Weekly</source>
        <translation>اسبوعي</translation>
    </message>
    <message id="incomeStatement">
        <source>Income Statement</source>
        <translation>قوائم الدخل</translation>
    </message>
    <message id="inventory_Goods">
        <source>Inventory Goods</source>
        <translation>ادارة المخازن</translation>
    </message>
    <message id="inventoryReports">
        <source>Inventory Reports</source>
        <translation>تقارير</translation>
    </message>
    <message id="invoice_accepted">
        <source>Accepted by the server at %1 as invoice %2</source>
        <translation>قبلها الخادم الساعة %1 برقم %2</translation>
    </message>
    <message id="invoice_change">
        <source>Change: %1</source>
        <translation>الباقي: ⁦%1⁩</translation>
    </message>
    <message id="invoice_customer">
        <source>Customer: %1</source>
        <translation>العميل: %1</translation>
    </message>
    <message id="invoice_date">
        <source>Date: %1</source>
        <translation>التاريخ: %1</translation>
    </message>
    <message id="invoice_discount">
        <source>Discount: %1</source>
        <translation>الخصم: ⁦%1⁩</translation>
    </message>
    <message id="invoice_item">
        <source>Item</source>
        <translation>الصنف</translation>
    </message>
    <message id="invoice_line_total">
        <source>Total</source>
        <translation>المجموع</translation>
    </message>
    <message id="invoice_pdf_failed">
        <source>The receipt could not be saved: %1</source>
        <translation>تعذر حفظ الإيصال: %1</translation>
    </message>
    <message id="invoice_pdf_saved">
        <source>Receipt saved to %1</source>
        <translation>تم حفظ الإيصال في ⁦%1⁩</translation>
    </message>
    <message id="invoice_pending">
        <source>Pending: not yet accepted by the server</source>
        <translation>معلقة: لم يقبلها الخادم بعد</translation>
    </message>
    <message id="invoice_pending_title">
        <source>Invoice (pending)</source>
        <translation>فاتورة (معلقة)</translation>
    </message>
    <message id="invoice_price">
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message id="invoice_print">
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message id="invoice_print_failed">
        <source>The receipt could not be printed</source>
        <translation>تعذرت طباعة الإيصال</translation>
    </message>
    <message id="invoice_qty">
        <source>Qty</source>
        <translation>الكمية</translation>
    </message>
    <message id="invoice_received">
        <source>Received: %1</source>
        <translation>المستلم: ⁦%1⁩</translation>
    </message>
    <message id="invoice_save_pdf">
        <source>Save as PDF</source>
        <translation>حفظ بصيغة PDF</translation>
    </message>
    <message id="invoice_subtotal">
        <source>Subtotal: %1</source>
        <translation>المجموع الفرعي: ⁦%1⁩</translation>
    </message>
    <message id="invoice_tax">
        <source>Tax: %1</source>
        <translation>الضريبة: ⁦%1⁩</translation>
    </message>
    <message id="invoice_title">
        <source>Invoice %1</source>
        <translation>فاتورة %1</translation>
    </message>
    <message id="invoice_total">
        <source>Total: %1</source>
        <translation>الإجمالي: ⁦%1⁩</translation>
    </message>
    <message id="isFreeShipping">
        <source>Is Free Shipping</source>
        <translation>هل الشحن مجاني</translation>
    </message>
    <message id="isShipEnabled">
        <source>Is Ship Enabled</source>
        <translation>تفعيل الشحن</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message id="layoutTip">
        <source>Grid or list</source>
        <translation>شبكة أو قائمة</translation>
    </message>
    <message id="length">
        <source>Length</source>
        <translation>الطول</translation>
    </message>
    <message id="locationPermissionsDenied">
        <source>Location permissions are denied</source>
        <translation>تم رفض أذونات الموقع</translation>
    </message>
    <message id="locationPermissionsPermanentlyDenied">
        <source>Location permissions are permanently denied, we cannot request permissions.</source>
        <translation>تم رفض أذونات الموقع نهائيًا، لا يمكننا طلب الأذونات.</translation>
    </message>
    <message id="locationServicesDisabled">
        <source>Location services are disabled. Please enable the services</source>
        <translation>خدمات الموقع معطلة. يرجى تفعيل الخدمات</translation>
    </message>
    <message id="loggingOff">
        <source>Logging off</source>
        <translation>تسجيل الخروج</translation>
    </message>
    <message id="login">
        <source>Log in</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message id="loginNoticed">
        <source>Don’t have an account?</source>
        <translation>ليس لديك حساب؟</translation>
    </message>
    <message id="loginPage">
        <source>Login page</source>
        <translation>صفحة تسجيل الدخول</translation>
    </message>
    <message id="logoffConfirmMessage">
        <source>Signing out deletes this computer's copy of your stores' data. The server keeps everything, and it comes back at the next sign-in. Sign out?</source>
        <translation>تسجيل الخروج يحذف نسخة بيانات متاجرك من هذا الحاسوب. يحتفظ الخادم بكل شيء، وتعود البيانات عند تسجيل الدخول التالي. هل تريد تسجيل الخروج؟</translation>
    </message>
    <message id="logoffWaitingChanges">
        <source>%1 changes made on this computer still wait for upload and would be lost. Send them first (Settings, Upload updates).</source>
        <translation>لا تزال %1 من التغييرات التي أُجريت على هذا الحاسوب بانتظار الإرسال وستضيع. أرسلها أولًا (الإعدادات، ارسال التحديثات).</translation>
    </message>
    <message id="logout">
        <source>Logout</source>
        <translation>تسجيل الخروج</translation>
    </message>
    <message id="logoutDiscard">
        <source>Discard %1 changes and sign out</source>
        <translation>تجاهل %1 من التغييرات وتسجيل الخروج</translation>
    </message>
    <message id="logoutOffline">
        <source>Can't logout while the device is offline</source>
        <translation>لا يمكن تسجيل الخروج والجهاز غير متصل</translation>
    </message>
    <message id="logoutPendingUploads">
        <source>%1 changes have not reached the server yet. Upload them first, or sign out and discard them.</source>
        <translation>لم تصل %1 من التغييرات إلى الخادم بعد. ارفعها أولاً، أو سجّل الخروج وتجاهلها.</translation>
    </message>
    <message id="manage">
        <source>Manage</source>
        <translation>ادارة</translation>
    </message>
    <message id="mapAttributionOsm">
        <source>© OpenStreetMap contributors</source>
        <translation>© مساهمو OpenStreetMap</translation>
    </message>
    <message id="mapWheelHint">
        <source>Hold Ctrl and turn the wheel to zoom the map</source>
        <translation>اضغط Ctrl مع تدوير العجلة لتكبير الخريطة أو تصغيرها</translation>
    </message>
    <message id="maxCreditLimit">
        <source>Max Credit Limit</source>
        <translation>الحد الاعلي</translation>
    </message>
    <message id="maxDebitLimit">
        <source>Max Debit Limit</source>
        <translation>حد الدين</translation>
    </message>
    <message id="menuTip">
        <source>Menu</source>
        <translation>القائمة</translation>
    </message>
    <message id="message">
        <source>Welcome to Zeltra</source>
        <translation>مرحبا بك في زيلترا</translation>
    </message>
    <message id="name">
        <source>%1&apos;s name</source>
        <translation>اسم %1</translation>
    </message>
    <message id="nameHint">
        <source>Enter your name</source>
        <translation>أدخل أسمك</translation>
    </message>
    <message id="netAddressEmpty">
        <source>(empty)</source>
        <translation>(فارغ)</translation>
    </message>
    <message id="netAddressInvalid">
        <source>The server address %1 is not a web address (http://host:port).</source>
        <translation>عنوان الخادم %1 ليس عنوان ويب (http://host:port).</translation>
    </message>
    <message id="netAddressInvalidSetting">
        <source>The server address %1 is not a web address (http://host:port): correct %2 in %3.</source>
        <translation>عنوان الخادم %1 ليس عنوان ويب (http://host:port): صحح %2 في %3.</translation>
    </message>
    <message id="netAnswerTooLarge">
        <source>The answer to %1 is larger than %2 MiB, the limit set by servers/maxAnswerMiB in %3; nothing of it was kept.</source>
        <translation>الرد على %1 أكبر من %2 ميبيبايت، وهو الحد الذي يضبطه servers/maxAnswerMiB في %3؛ لم يُحفظ منه شيء.</translation>
    </message>
    <message id="netCaFileUnreadable">
        <source>The certificate authorities file %1 (servers/caCertificates in %2) could not be read or holds no PEM certificate.</source>
        <translation>تعذرت قراءة ملف جهات الشهادات %1 (servers/caCertificates في %2) أو أنه لا يحتوي على شهادة PEM.</translation>
    </message>
    <message id="netCertificateNoReason">
        <source>the secure connection gave no reason</source>
        <translation>لم يذكر الاتصال الآمن سبباً</translation>
    </message>
    <message id="netCertificateRefused">
        <source>The certificate of %1 was refused: %2. If the server uses a certificate authority of its own, name that authority's certificate (a PEM file) in servers/caCertificates in %3.</source>
        <translation>رُفضت شهادة %1: %2. إن كان الخادم يستخدم جهة شهادات خاصة به فاذكر شهادة تلك الجهة (ملف PEM) في servers/caCertificates في %3.</translation>
    </message>
    <message id="netConnectionFailed">
        <source>The connection to the server failed (%1)</source>
        <translation>فشل الاتصال بالخادم (%1)</translation>
    </message>
    <message id="netHeaderLineBreak">
        <source>The header %1 of %2 holds a line break, so the request was not sent.</source>
        <translation>الترويسة %1 في %2 تحتوي على فاصل أسطر، لذلك لم يُرسل الطلب.</translation>
    </message>
    <message id="netHubRedirectDowngrade">
        <source>The hub at %1 sent the connection on to %2, which is not encrypted; it was not followed.</source>
        <translation>أحال مركز الإشعارات في %1 الاتصال إلى %2 غير المشفر؛ لم تُتبع الإحالة.</translation>
    </message>
    <message id="netInvalidJson">
        <source>The server&apos;s answer to %1 is not valid JSON (%2).</source>
        <translation>رد الخادم على %1 ليس JSON صالحاً (%2).</translation>
    </message>
    <message id="netPlainHttpRefused">
        <source>%1 is a plain http:// address of another machine: the password, the sign-in and every sale would cross the network unencrypted, so nothing was sent. Use its https:// address, or set servers/allowPlainHttp=true in %2 to allow plain http.</source>
        <translation>العنوان %1 عنوان http:// غير مشفر لجهاز آخر: ستعبر كلمة المرور وتسجيل الدخول وكل عملية بيع الشبكة دون تشفير، لذلك لم يُرسل شيء. استخدم عنوانه https://، أو اضبط servers/allowPlainHttp=true في %2 للسماح بـ http غير المشفر.</translation>
    </message>
    <message id="netProxyRefused">
        <source>%1 failed: %2 from the proxy in front of %3.</source>
        <translation>فشل %1: %2 من الوسيط الذي أمام %3.</translation>
    </message>
    <message id="netRedirectRefused">
        <source>%1 was sent on to %2, another server; it was not followed, so that the sign-in, the cookies and the data stay with their server. If the server has moved, correct its address in the settings.</source>
        <translation>أُحيل %1 إلى %2، وهو خادم آخر؛ لم تُتبع الإحالة كي يبقى تسجيل الدخول وملفات تعريف الارتباط والبيانات لدى خادمها. إن كان الخادم قد انتقل فصحح عنوانه في الإعدادات.</translation>
    </message>
    <message id="netSignInExpired">
        <source>Your sign-in has expired and could not be renewed: please sign in again.</source>
        <translation>انتهت صلاحية تسجيل دخولك وتعذر تجديده: يرجى تسجيل الدخول مرة أخرى.</translation>
    </message>
    <message id="netStatusRefused">
        <source>The server refused %1 with status %2</source>
        <translation>رفض الخادم %1 بالحالة %2</translation>
    </message>
    <message id="netTimedOut">
        <source>The server did not answer %1 within %2 seconds.</source>
        <translation>لم يرد الخادم على %1 خلال %2 ثانية.</translation>
    </message>
    <message id="netUnreachable">
        <source>The server could not be reached (%1)</source>
        <translation>تعذر الوصول إلى الخادم (%1)</translation>
    </message>
    <message id="newPassword">
        <source>New password</source>
        <translation>كلمة السر الجديدة</translation>
    </message>
    <message id="no_store_selected">
        <source>Select Store First</source>
        <translation>قم بتحديد المحل</translation>
    </message>
    <message id="noDataFound">
        <source>No data found</source>
        <translation>لا يوجد بيانات حاليا</translation>
    </message>
    <message id="notAValidEmailOrPassword">
        <source>Please enter a valid e-mail or phone number</source>
        <translation>الرجاء ادخال ايميل او رقم هاتف صحيح</translation>
    </message>
    <message id="notes">
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message id="notSavedField">
        <source>Not saved: %1: %2</source>
        <translation>لم يُحفظ: %1: %2</translation>
    </message>
    <message id="oldPassword">
        <source>Old password</source>
        <translation>كلمة السر القديمة</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message id="passwordChanged">
        <source>The password was changed.</source>
        <translation>تم تغيير كلمة المرور.</translation>
    </message>
    <message id="passwordNotChanged">
        <source>The password was not changed.</source>
        <translation>لم تُغيَّر كلمة المرور.</translation>
    </message>
    <message id="pay_amount_missing">
        <source>Still missing</source>
        <translation>المبلغ الناقص</translation>
    </message>
    <message id="pay_amount_receipt">
        <source>Amount received</source>
        <translation>المبلغ المستلم</translation>
    </message>
    <message id="pay_amount_short">
        <source>The amount received is short by %1</source>
        <translation>ينقص المبلغ المستلم %1</translation>
    </message>
    <message id="pay_balance_insufficient">
        <source>The customer's balance is not enough</source>
        <translation>رصيد العميل غير كافٍ</translation>
    </message>
    <message id="pay_cash">
        <source>Cash</source>
        <translation>نقدًا</translation>
    </message>
    <message id="pay_change_due">
        <source>Change due</source>
        <translation>الباقي للعميل</translation>
    </message>
    <message id="pay_debit">
        <source>Debit</source>
        <translation>آجل</translation>
    </message>
    <message id="pay_delivery">
        <source>Delivery</source>
        <translation>التوصيل</translation>
    </message>
    <message id="pay_delivery_customer_only">
        <source>Delivery is for registered customers only</source>
        <translation>التوصيل للعملاء المسجلين فقط</translation>
    </message>
    <message id="pay_invoice_sent">
        <source>The server accepted the invoice</source>
        <translation>قبل الخادم الفاتورة</translation>
    </message>
    <message id="pay_issue_occured">
        <source>The amount received is below the least amount for a sale on credit</source>
        <translation>المبلغ المستلم أقل من الحد الأدنى للبيع الآجل</translation>
    </message>
    <message id="pay_items_count">
        <source>Items: %1</source>
        <translation>الأصناف: %1</translation>
    </message>
    <message id="pay_no_payment_has_selected">
        <source>No payment method chosen</source>
        <translation>لم تُختر أي طريقة دفع</translation>
    </message>
    <message id="pay_no_payment_is_selected">
        <source>No payment method chosen</source>
        <translation>لم تُختر أي طريقة دفع</translation>
    </message>
    <message id="pay_non_cash">
        <source>Non Cash</source>
        <translation>غير نقدي</translation>
    </message>
    <message id="pay_pay_tip">
        <source>Pay (Enter)</source>
        <translation>ادفع (Enter)</translation>
    </message>
    <message id="pay_payment">
        <source>Payment</source>
        <translation>الدفع</translation>
    </message>
    <message id="pay_process_title">
        <source>Payment</source>
        <translation>الدفع</translation>
    </message>
    <message id="pay_sale_kept">
        <source>The server did not answer: the sale is saved and will be sent with the next upload.</source>
        <translation>لم يردّ الخادم: حُفظت عملية البيع وستُرسل مع الرفع التالي.</translation>
    </message>
    <message id="pay_sale_waits_customer">
        <source>The sale is saved and will be sent once its customer is uploaded</source>
        <translation>حُفظت عملية البيع وستُرسل بعد رفع بيانات عميلها</translation>
    </message>
    <message id="pay_total">
        <source>Total:</source>
        <translation>الإجمالي:</translation>
    </message>
    <message id="pay_total_bill">
        <source>Total bill:</source>
        <translation>إجمالي الفاتورة:</translation>
    </message>
    <message id="payments">
        <source>Payments</source>
        <translation>سندات الصرف</translation>
    </message>
    <message id="personalInformation">
        <source>Personal Information</source>
        <translation>معلومات شخصية</translation>
    </message>
    <message id="pointOfSalesDownloaded">
        <source>Point of sales downloaded</source>
        <translation>تم تحميل نقاط المبيعات</translation>
    </message>
    <message id="pos">
        <source>Point of sale</source>
        <translation>نقطة مبيعات</translation>
    </message>
    <message id="pos_available_only">
        <source>Only %1 in stock</source>
        <translation>المتوفر في المخزون %1 فقط</translation>
    </message>
    <message id="pos_category">
        <source>Category</source>
        <translation>الفئة</translation>
    </message>
    <message id="pos_clear_cart">
        <source>Clear cart</source>
        <translation>إفراغ السلة</translation>
    </message>
    <message id="pos_clear_customer">
        <source>Sell without this customer</source>
        <translation>البيع بدون هذا العميل</translation>
    </message>
    <message id="pos_currency_lock">
        <source>Showing %1 products (the cart's currency)</source>
        <translation>تُعرض منتجات %1 فقط (عملة السلة)</translation>
    </message>
    <message id="pos_invalid_currency">
        <source>The cart holds products of another currency</source>
        <translation>في السلة منتجات بعملة أخرى</translation>
    </message>
    <message id="pos_no_customer">
        <source>No customer</source>
        <translation>بدون عميل</translation>
    </message>
    <message id="pos_no_data">
        <source>No customers</source>
        <translation>لا يوجد عملاء</translation>
    </message>
    <message id="pos_no_point_of_sale">
        <source>The point of sale was not found.</source>
        <translation>لم يتم العثور على نقطة البيع.</translation>
    </message>
    <message id="pos_no_product_selected">
        <source>No products in the cart</source>
        <translation>لا منتجات في السلة</translation>
    </message>
    <message id="pos_no_server">
        <source>The ERP server client is not ready yet.</source>
        <translation>الاتصال بخادم النظام غير جاهز بعد.</translation>
    </message>
    <message id="pos_not_selected">
        <source>Not Selected</source>
        <translation>غير محدد</translation>
    </message>
    <message id="pos_open_scanner">
        <source>Open Scanner</source>
        <translation>فتح الماسح</translation>
    </message>
    <message id="pos_pay_tip">
        <source>Pay (F12 or Ctrl+Enter); + and - change the last line</source>
        <translation>الدفع (F12 أو Ctrl+Enter)؛ + و - لتغيير كمية آخر صنف</translation>
    </message>
    <message id="pos_product_search">
        <source>Product Search</source>
        <translation>البحث عن منتج</translation>
    </message>
    <message id="pos_quantities_as_of">
        <source>The server cannot be reached: quantities as of %1</source>
        <translation>تعذّر الوصول إلى الخادم: الكميات كما في %1</translation>
    </message>
    <message id="pos_sale_title">
        <source>Sale</source>
        <translation>البيع</translation>
    </message>
    <message id="pos_search_tip">
        <source>Search (/ or Ctrl+F)</source>
        <translation>بحث (/ أو Ctrl+F)</translation>
    </message>
    <message id="pos_select_customer">
        <source>Select Customer</source>
        <translation>اختر العميل</translation>
    </message>
    <message id="pos_selected_footer">
        <source>%1 in the cart · %2</source>
        <translation>%1 في السلة · ⁦%2⁩</translation>
    </message>
    <message id="pos_unknown_barcode">
        <source>No product has the barcode %1</source>
        <translation>لا يوجد منتج بالرمز الشريطي %1</translation>
    </message>
    <message id="pos_waiting_customer">
        <source>%1 (waiting for upload)</source>
        <translation>%1 (بانتظار الرفع)</translation>
    </message>
    <message id="pos_warehouse_required">
        <source>Choose a warehouse of this store before saving the point of sale</source>
        <translation>اختر مستودعاً من مستودعات هذا المتجر قبل حفظ نقطة البيع</translation>
    </message>
    <message id="pos_whole_units">
        <source>Only whole units can be sold: %1 is not a whole number</source>
        <translation>لا يُباع إلا بوحدات كاملة: %1 ليس عدداً صحيحاً</translation>
    </message>
    <message id="pos_wrong_currency">
        <source>The customer's currency is not the cart's</source>
        <translation>عملة العميل المختار لا تطابق عملة السلة</translation>
    </message>
    <message id="posAccountingClassId">
        <source>accountingClassId</source>
        <translation>فئة المحاسبة</translation>
    </message>
    <message id="posCanSellFromOtherWarehouses">
        <source>canSellFromOtherWarehouses</source>
        <translation>البيع من مستودعات أخرى</translation>
    </message>
    <message id="position">
        <source>Position</source>
        <translation>المنصب</translation>
    </message>
    <message id="posName">
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message id="poss">
        <source>Point of sales</source>
        <translation>نقاط البيع</translation>
    </message>
    <message id="posting">
        <source>Posting</source>
        <translation>ترحيل</translation>
    </message>
    <message id="posWarehouseId">
        <source>warehouseId</source>
        <translation>المستودع</translation>
    </message>
    <message id="price">
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message id="process">
        <source>Process</source>
        <translation>المعالجة</translation>
    </message>
    <message id="product">
        <source>Product</source>
        <translation>صنف</translation>
    </message>
    <message id="productBarcodeShown">
        <source>Barcode %1</source>
        <translation>الباركود %1</translation>
    </message>
    <message id="productCategories">
        <source>Categories</source>
        <translation>التصنيفات</translation>
    </message>
    <message id="productFilterLabel">
        <source>Name or barcode</source>
        <translation>الاسم أو الباركود</translation>
    </message>
    <message id="productPendingUpload">
        <source>Waiting for upload</source>
        <translation>بانتظار الرفع</translation>
    </message>
    <message id="products">
        <source>Products</source>
        <translation>الاصناف</translation>
    </message>
    <message id="productsDownloaded">
        <source>Products downloaded</source>
        <translation>تم تحميل المنتجات</translation>
    </message>
    <message id="productStockShown">
        <source>In stock: %1</source>
        <translation>المخزون: %1</translation>
    </message>
    <message id="purchases">
        <source>Purchases</source>
        <translation>مشتريات</translation>
    </message>
    <message id="receipts">
        <source>Receipts</source>
        <translation>سند قبض</translation>
    </message>
    <message id="rememberMe">
        <source>Remember me</source>
        <translation>تذكرني</translation>
    </message>
    <message id="reportsCurrency">
        <source>Reports&apos; Currency</source>
        <translation>عملة التقارير</translation>
    </message>
    <message id="requiredField">
        <source>This field is required</source>
        <translation>هذا الحقل مطلوب</translation>
    </message>
    <message id="responsibleId">
        <source>Responsible</source>
        <translation>المسؤول</translation>
    </message>
    <message id="salary">
        <source>Salary</source>
        <translation>الراتب</translation>
    </message>
    <message id="sale_refused_line">
        <source>Sale of %1 saved %2, refused: %3</source>
        <translation>بيع بقيمة %1 حُفظ في %2، مرفوض: %3</translation>
    </message>
    <message id="sales">
        <source>Sales</source>
        <translation>مبيعات</translation>
    </message>
    <message id="sales_waiting">
        <source>Sales waiting to be sent: %1 · refused by the server: %2</source>
        <translation>مبيعات تنتظر الإرسال: %1 · رفضها الخادم: %2</translation>
    </message>
    <message id="salesReturn">
        <source>Sales Return</source>
        <translation>مرتجع مبيعات</translation>
    </message>
    <message id="saved">
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message id="savedSignInUnreadable">
        <source>The saved sign-in of %1 cannot be read, so nobody is signed in (%2). Sign in again; the data on this computer is kept.</source>
        <translation>تعذّرت قراءة تسجيل الدخول المحفوظ للمستخدم %1، لذا لا أحد مسجّل الدخول (%2). سجّل الدخول مرة أخرى؛ البيانات على هذا الحاسوب محفوظة.</translation>
    </message>
    <message id="saveTip">
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message id="search">
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message id="selectStoreTip">
        <source>Work in this store</source>
        <translation>العمل في هذا المتجر</translation>
    </message>
    <message id="selectTheParent">
        <source>Select The Parent</source>
        <translation>اختر العنصر الأعلى</translation>
    </message>
    <message id="send_update">
        <source>Upload updates</source>
        <translation>ارسال التحديثات</translation>
    </message>
    <message id="serverAddressMissing">
        <source>Enter the ERP server&apos;s address, for example https://erp.example.com.</source>
        <translation>أدخل عنوان خادم ERP، مثلاً https://erp.example.com.</translation>
    </message>
    <message id="serverChange">
        <source>Change server</source>
        <translation>تغيير الخادم</translation>
    </message>
    <message id="serverCheckAndSave">
        <source>Check and save</source>
        <translation>تحقق واحفظ</translation>
    </message>
    <message id="serverErpAddress">
        <source>ERP server address</source>
        <translation>عنوان خادم ERP</translation>
    </message>
    <message id="serverFirstRun">
        <source>Enter the address of your shop&apos;s ERP server. It is checked before it is saved.</source>
        <translation>أدخل عنوان خادم ERP الخاص بمتجرك. يُتحقق منه قبل حفظه.</translation>
    </message>
    <message id="serverIdentityAddress">
        <source>Identity server address (only when it differs)</source>
        <translation>عنوان خادم الهوية (فقط إن كان مختلفاً)</translation>
    </message>
    <message id="serverNotErp">
        <source>%1 does not answer as the ERP server does (%2 to a request without a sign-in). Check that this is the ERP server&apos;s own address, without /api.</source>
        <translation>العنوان %1 لا يجيب كما يجيب خادم ERP (%2 لطلب دون تسجيل دخول). تأكد أنه عنوان خادم ERP نفسه، دون ‎/api.</translation>
    </message>
    <message id="serverNotIdentity">
        <source>%1 does not answer as the identity server does (%2 for its sign-in). Check the identity server&apos;s address, or leave it empty when the ERP server signs in too.</source>
        <translation>العنوان %1 لا يجيب كما يجيب خادم الهوية (%2 لتسجيل الدخول فيه). تأكد من عنوان خادم الهوية، أو اتركه فارغاً إن كان خادم ERP يتولى تسجيل الدخول أيضاً.</translation>
    </message>
    <message id="serverSaved">
        <source>Server saved: %1</source>
        <translation>حُفظ الخادم: %1</translation>
    </message>
    <message id="serverTitle">
        <source>Server</source>
        <translation>الخادم</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message id="shift_back">
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
    <message id="shift_close_button">
        <source>Close the shift</source>
        <translation>إغلاق الوردية</translation>
    </message>
    <message id="shift_close_refused">
        <source>Closing another employee's shift needs the right to manage points of sale.</source>
        <translation>إغلاق وردية موظف آخر يحتاج صلاحية إدارة نقاط البيع.</translation>
    </message>
    <message id="shift_close_store">
        <source>Close and keep the Z report</source>
        <translation>أغلق واحفظ تقرير Z</translation>
    </message>
    <message id="shift_closed_toast">
        <source>The shift is closed: Z report %1 is kept.</source>
        <translation>أُغلقت الوردية وحُفظ تقرير Z رقم %1.</translation>
    </message>
    <message id="shift_continue">
        <source>Continue</source>
        <translation>متابعة</translation>
    </message>
    <message id="shift_count_by_notes">
        <source>Count notes and coins</source>
        <translation>عدّ الأوراق والعملات المعدنية</translation>
    </message>
    <message id="shift_count_missing">
        <source>Count the drawer in %1.</source>
        <translation>عُدّ الدرج بعملة %1.</translation>
    </message>
    <message id="shift_count_title">
        <source>Count the drawer</source>
        <translation>عدّ الدرج</translation>
    </message>
    <message id="shift_counted">
        <source>Counted: %1</source>
        <translation>المعدود: %1</translation>
    </message>
    <message id="shift_counted_of">
        <source>Counted in %1</source>
        <translation>المعدود بعملة %1</translation>
    </message>
    <message id="shift_difference">
        <source>Difference: %1</source>
        <translation>الفرق: %1</translation>
    </message>
    <message id="shift_expected">
        <source>Expected: %1</source>
        <translation>المتوقع: %1</translation>
    </message>
    <message id="shift_float_of">
        <source>Opening float in %1</source>
        <translation>رصيد الافتتاح بعملة %1</translation>
    </message>
    <message id="shift_needed">
        <source>Open the shift first: a sale is made only inside an open shift.</source>
        <translation>افتح الوردية أولًا: لا يتم البيع إلا داخل وردية مفتوحة.</translation>
    </message>
    <message id="shift_none_open">
        <source>No shift is open on this point of sale.</source>
        <translation>لا توجد وردية مفتوحة في نقطة البيع هذه.</translation>
    </message>
    <message id="shift_note">
        <source>Note on the difference</source>
        <translation>ملاحظة على الفرق</translation>
    </message>
    <message id="shift_note_needed">
        <source>The drawer differs in currency %1: write a note.</source>
        <translation>الدرج يختلف بعملة %1: اكتب ملاحظة.</translation>
    </message>
    <message id="shift_open_button">
        <source>Open the shift</source>
        <translation>افتح الوردية</translation>
    </message>
    <message id="shift_open_hint">
        <source>The opening float in the drawer, per currency (empty is 0).</source>
        <translation>رصيد الافتتاح في الدرج لكل عملة (الفارغ صفر).</translation>
    </message>
    <message id="shift_open_title">
        <source>Open the shift</source>
        <translation>فتح الوردية</translation>
    </message>
    <message id="shift_other_text">
        <source>The shift of %1 is open since %2. Continue in it, or close it.</source>
        <translation>وردية %1 مفتوحة منذ %2. تابع فيها أو أغلقها.</translation>
    </message>
    <message id="shift_other_title">
        <source>Another employee's shift</source>
        <translation>وردية موظف آخر</translation>
    </message>
    <message id="shift_title">
        <source>Shift</source>
        <translation>الوردية</translation>
    </message>
    <message id="shift_x_title">
        <source>X report</source>
        <translation>تقرير X</translation>
    </message>
    <message id="shift_z_differences">
        <source>differences %1</source>
        <translation>الفروق %1</translation>
    </message>
    <message id="shift_z_list">
        <source>Z reports</source>
        <translation>تقارير Z</translation>
    </message>
    <message id="shift_z_made">
        <source>Z report %1 is kept.</source>
        <translation>حُفظ تقرير Z رقم %1.</translation>
    </message>
    <message id="shift_z_none">
        <source>No Z report yet.</source>
        <translation>لا يوجد تقرير Z بعد.</translation>
    </message>
    <message id="shipping">
        <source>Shipping</source>
        <translation>الشحن</translation>
    </message>
    <message id="shippingAndDelivery">
        <source>Shipping &amp; Delivery</source>
        <translation>الشحن والتوصيل</translation>
    </message>
    <message id="shipSeparately">
        <source>Ship Separately</source>
        <translation>الشحن منفصل</translation>
    </message>
    <message id="shortDescription">
        <source>Short Description</source>
        <translation>الوصف المختصر</translation>
    </message>
    <message id="showCustomerEmail">
        <source>Show Customer Email</source>
        <translation>اظهار ايميل العميل</translation>
    </message>
    <message id="showFaxNumber">
        <source>Show Fax Number</source>
        <translation>اظهار رقم الفاكس</translation>
    </message>
    <message id="showFirstName">
        <source>Show First Name</source>
        <translation>اظهار الاسم الاول</translation>
    </message>
    <message id="showLastName">
        <source>Show Last Name</source>
        <translation>اظهار اللقب</translation>
    </message>
    <message id="showNotification">
        <source>Show notifications</source>
        <translation>اظهار الاشعارات</translation>
    </message>
    <message id="showOrderId">
        <source>Show Order #</source>
        <translation>اظهار رقم الطلب</translation>
    </message>
    <message id="showProductIndex">
        <source>Show Product Index</source>
        <translation>اظهار فهرس المنتجات</translation>
    </message>
    <message id="showQRCode">
        <source>Show QR Code</source>
        <translation>اظهار QR Code</translation>
    </message>
    <message id="showSaller">
        <source>Show Sellers</source>
        <translation>اظهار الباعة</translation>
    </message>
    <message id="showTax">
        <source>Show Tax</source>
        <translation>اظهار الضريبة</translation>
    </message>
    <message id="signInFieldsMissing">
        <source>Enter your e-mail and password</source>
        <translation>أدخل بريدك الإلكتروني وكلمة المرور</translation>
    </message>
    <message id="signInFinished">
        <source>All finished!</source>
        <translation>اكتمل كل شيء!</translation>
    </message>
    <message id="signInSucceeded">
        <source>Login successful!</source>
        <translation>تم تسجيل الدخول بنجاح!</translation>
    </message>
    <message id="signInWait">
        <source>Please wait, processing...</source>
        <translation>يرجى الانتظار، جارٍ المعالجة...</translation>
    </message>
    <message id="signup">
        <source>Sign up</source>
        <translation>تسجيل جديد</translation>
    </message>
    <message id="signupNoticed">
        <source>Already have an account</source>
        <translation>لدي حساب سابق</translation>
    </message>
    <message id="state">
        <source>State</source>
        <translation>محافظة</translation>
    </message>
    <message id="statementOfCashFlows">
        <source>Statement Of Cash Flows</source>
        <translation>التدفق المالي</translation>
    </message>
    <message id="stateProvinceDownloading">
        <source>States/Provinces downloading</source>
        <translation>تحميل بيانات المدن</translation>
    </message>
    <message id="states">
        <source>States</source>
        <translation>المحافظات</translation>
    </message>
    <message id="store">
        <source>Store</source>
        <translation>محل</translation>
    </message>
    <message id="store_selected">
        <source>The Store Has been Selected</source>
        <translation>تم تحديد المحل</translation>
    </message>
    <message id="storeCategory">
        <source>Store Category</source>
        <translation>تصنيف المحل</translation>
    </message>
    <message id="storeCurrencies">
        <source>Store Currencies</source>
        <translation>العملات</translation>
    </message>
    <message id="storeDiscount">
        <source>Store Discount</source>
        <translation>التخفيضات</translation>
    </message>
    <message id="storeOrders">
        <source>Store Orders</source>
        <translation>طلبات المحل</translation>
    </message>
    <message id="stores">
        <source>Stores</source>
        <translation>محلاتي</translation>
    </message>
    <message id="storesDownloaded">
        <source>Stores downloaded</source>
        <translation>تم تحميل المحلات</translation>
    </message>
    <message id="submitInfo">
        <source>Submit info.</source>
        <translation>إرسال معلومات</translation>
    </message>
    <message id="sync">
        <source>Sync</source>
        <translation>المزامنة</translation>
    </message>
    <message id="syncContinue">
        <source>Continue to the stores</source>
        <translation>متابعة إلى المتاجر</translation>
    </message>
    <message id="Syncing_finish">
        <source>Download finished</source>
        <translation>اكتمل التنزيل</translation>
    </message>
    <message id="Syncing_page">
        <source>Syncing</source>
        <translation>مزامنة البيانات</translation>
    </message>
    <message id="syncTook">
        <source>Took %1 s</source>
        <translation>استغرق %1 ث</translation>
    </message>
    <message id="trialBalance">
        <source>Trial Balance</source>
        <translation>ميزان المراجعة</translation>
    </message>
    <message id="tryAgain">
        <source>Try again</source>
        <translation>حاول مرة أخرى</translation>
    </message>
    <message id="undefinad_select_item">
        <source>-------</source>
        <translation>-------</translation>
    </message>
    <message id="update">
        <source>Update</source>
        <translation>تحديث</translation>
    </message>
    <message id="updateNow">
        <source>Fetch Update</source>
        <translation>جلب التحديثات</translation>
    </message>
    <message id="updatesAlreadyRunning">
        <source>Updates are already being fetched; wait for them to finish.</source>
        <translation>يجري جلب التحديثات الآن؛ انتظر حتى تنتهي.</translation>
    </message>
    <message id="uploadDone">
        <source>Everything was uploaded</source>
        <translation>تم رفع كل شيء</translation>
    </message>
    <message id="uploadNoReason">
        <source>the server gave no reason</source>
        <translation>لم يذكر الخادم سبباً</translation>
    </message>
    <message id="uploadRefused">
        <source>%1 records were not accepted by the server; they wait for the next upload. First reason: %2</source>
        <translation>لم يقبل الخادم %1 من السجلات؛ ستنتظر الرفع التالي. السبب الأول: %2</translation>
    </message>
    <message id="uploadRunning">
        <source>An upload is already running; wait for it to finish.</source>
        <translation>يجري رفع بالفعل؛ انتظر حتى ينتهي.</translation>
    </message>
    <message id="useExpiryDate">
        <source>Use Expiry Date</source>
        <translation>لديه تاريخ انتهاء</translation>
    </message>
    <message id="userName">
        <source>Username</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message id="userSettings">
        <source>User settings</source>
        <translation>إعدادات المستخدم</translation>
    </message>
    <message id="vender">
        <source>Vendor</source>
        <translation>مورد</translation>
    </message>
    <message id="vendors">
        <source>Vendors</source>
        <translation>الموردين</translation>
    </message>
    <message id="vendorsDownloaded">
        <source>Vendors downloaded</source>
        <translation>تم تحميل الموردين</translation>
    </message>
    <message id="warehouse">
        <source>Warehouse</source>
        <translation>مخزن</translation>
    </message>
    <message id="warehouses">
        <source>Warehouses</source>
        <translation>المخازن</translation>
    </message>
    <message id="warehousesDownloaded">
        <source>Warehouses downloaded</source>
        <translation>تم تحميل المخازن</translation>
    </message>
    <message id="weight">
        <source>Weight</source>
        <translation>الوزن</translation>
    </message>
    <message id="width">
        <source>Width</source>
        <translation>العرض</translation>
    </message>
    <message id="z_cash_sales">
        <source>Cash sales (%1)</source>
        <translation>مبيعات نقدية (⁦%1⁩)</translation>
    </message>
    <message id="z_closed">
        <source>Closed %1 by %2</source>
        <translation>أُغلقت %1 بواسطة %2</translation>
    </message>
    <message id="z_counted">
        <source>Counted</source>
        <translation>المعدود</translation>
    </message>
    <message id="z_debit_cash">
        <source>Paid in cash on debit sales</source>
        <translation>المدفوع نقدًا من المبيعات الآجلة</translation>
    </message>
    <message id="z_debit_sales">
        <source>Debit sales (%1)</source>
        <translation>مبيعات آجلة (⁦%1⁩)</translation>
    </message>
    <message id="z_difference">
        <source>Difference</source>
        <translation>الفرق</translation>
    </message>
    <message id="z_expected">
        <source>Expected in the drawer</source>
        <translation>المتوقع في الدرج</translation>
    </message>
    <message id="z_fees">
        <source>Fees</source>
        <translation>الرسوم</translation>
    </message>
    <message id="z_float">
        <source>Opening float</source>
        <translation>رصيد الافتتاح</translation>
    </message>
    <message id="z_method">
        <source>%1 (%2)</source>
        <translation>%1 (⁦%2⁩)</translation>
    </message>
    <message id="z_note">
        <source>Note: %1</source>
        <translation>ملاحظة: %1</translation>
    </message>
    <message id="z_opened">
        <source>Opened %1 by %2</source>
        <translation>فُتحت %1 بواسطة %2</translation>
    </message>
    <message id="z_pending">
        <source>Waiting to be sent (%1)</source>
        <translation>بانتظار الإرسال (⁦%1⁩)</translation>
    </message>
    <message id="z_point_of_sale">
        <source>Point of sale: %1</source>
        <translation>نقطة البيع: %1</translation>
    </message>
    <message id="z_refused">
        <source>Refused (%1)</source>
        <translation>مرفوضة (⁦%1⁩)</translation>
    </message>
    <message id="z_sales_count">
        <source>Number of sales</source>
        <translation>عدد المبيعات</translation>
    </message>
    <message id="z_title">
        <source>Z report %1</source>
        <translation>تقرير الإغلاق Z رقم ⁦%1⁩</translation>
    </message>
    <message id="z_unsettled">
        <source>Sales the server has not taken</source>
        <translation>مبيعات لم يستلمها الخادم</translation>
    </message>
    <message id="z_unsettled_refused">
        <source>refused: %1</source>
        <translation>مرفوضة: %1</translation>
    </message>
    <message id="z_unsettled_waiting">
        <source>waiting to be sent</source>
        <translation>بانتظار الإرسال</translation>
    </message>
    <message id="shift_open_already">
        <source>This point of sale has a shift open already.</source>
        <translation>لنقطة البيع هذه وردية مفتوحة بالفعل.</translation>
    </message>
    <message id="shift_float_negative">
        <source>An opening float cannot be below zero.</source>
        <translation>لا يمكن أن يكون رصيد الافتتاح أقل من صفر.</translation>
    </message>
    <message id="shift_not_found">
        <source>The shift %1 was not found.</source>
        <translation>لم يُعثر على الوردية %1.</translation>
    </message>
    <message id="shift_closed_already">
        <source>The shift %1 is closed already.</source>
        <translation>الوردية %1 مغلقة بالفعل.</translation>
    </message>
    <message id="shift_count_negative">
        <source>A counted amount cannot be below zero.</source>
        <translation>لا يمكن أن يكون المبلغ المعدود أقل من صفر.</translation>
    </message>
</context>
</TS>

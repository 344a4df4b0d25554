#!/usr/bin/env bash
# Captures the seed corpus of the fuzz targets from a running zeltra-sandbox:
# one small real answer per ERP and identity operation (answers_fuzz, json_fuzz)
# and the hub's negotiation answer (hub_fuzz). The demo data is made small first
# so that each answer stays a few KiB. The hub frames (*.txt), the redirecting
# negotiation and upload-accepted.json are written by hand in the sandbox's forms.
#
# Usage: fuzz/capture-seeds.sh SANDBOX_BIN
set -euo pipefail
cd "$(dirname "$0")"
bin=$1
out=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$out"' EXIT
"$bin" --port 0 --stores 1 --products 3 --customers 2 --page-size 2 >"$out/listen" 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do grep -q '^listening ' "$out/listen" 2>/dev/null && break; sleep 0.1; done
S=$(sed -n 's/^listening //p' "$out/listen")

answers=corpus/answers_fuzz
mkdir -p "$answers" corpus/json_fuzz corpus/hub_fuzz
save() {  # save NAME, body on stdin
  cat >"$answers/$1.json"
}
post() { curl -s -X POST -H 'Content-Type: application/json' "$@"; }

post "$S/api/Outh/Login" -d '{"Email":"owner@zeltra.test","Password":"owner123","DeviceName":"pc","DeviceId":"d1"}' >"$out/login"
save login <"$out/login"
post "$S/api/Outh/Login" -d '{"Email":"owner@zeltra.test","Password":"wrong","DeviceName":"pc","DeviceId":"d1"}' | save login-refused
token=$(jq -r .Token "$out/login")
auth=(-H "Authorization: Bearer $token")
api() { curl -s "${auth[@]}" "$S/api/$1"; }
apipost() { post "${auth[@]}" "$S/api/$1" -d "$2"; }

apipost DownloadData/info '' | save info
api 'DownloadData/GetStores?userId=501' | save stores
for op in GetCustomers GetSuppliers GetAccountingClasses GetStoreCurrencies GetWarehouses \
          GetPointOfSales GetQuantities; do
  api "DownloadData/$op?storeId=100" | save "$op"
done
api 'DownloadData/GetProducts?storeId=100&pageIndex=0' | save GetProducts
for op in GetAccounts GetCountries GetStates GetDistricts GetRoles GetStoreCategories; do
  api "DownloadData/$op" | save "$op"
done

apipost Sync/RegisterSyncDevice '{"UserId":501,"StoreId":100,"DeviceName":"pc","DeviceId":"d1","DeviceType":"Desktop","AppVersion":"1.0.1","DeviceFingerprint":"f"}' >"$out/device"
save RegisterSyncDevice <"$out/device"
push=$(jq -r .PushToken "$out/device")
device=$(jq -r .Id "$out/device")
curl -s -X POST "$S/__admin/changes" -d '{"tableName":"*"}' >/dev/null
api "DownloadData/GetNotifications?pushToken=$push" >"$out/notes"
# The first two changes are enough to show the form.
jq -c '.[0:2]' "$out/notes" | save GetNotifications
api "DownloadData/NotificationReceived?userId=501&maxNotificationId=1" | save NotificationReceived

apipost UploadData/uploadStore '{"UserId":501,"Data":{}}' | save upload-malformed
apipost UploadData/uploadStore '{"UserId":502,"Data":{}}' | save upload-refused
api 'Utils/SearchBaseObjects?emailOrPhone=mail.test&type=100' | jq -c '.[0:2]' | save SearchBaseObjects
# Registers the first person found (type 100 customers and employees, 1 vendors) that
# the operation accepts.
register() {  # register OPERATION TYPE MODELKEY
  for id in $(api "Utils/SearchBaseObjects?emailOrPhone=mail.test&type=$2" | jq -r '.[].Id'); do
    api "UploadData/$1?userId=501&storeId=100&baseObjectId=$id" >"$out/reg"
    if jq -e ".$3" "$out/reg" >/dev/null 2>&1; then save "$1" <"$out/reg"; return; fi
  done
}
register RegisterCustomer 100 customerModel
register RegisterVendor 1 vendorModel
register RegisterEmployee 100 employee
apipost Sales/PreparePaymentMethods '{"StoreId":100,"PointOfSaleId":1,"CurrencyId":1,"TotalAmount":10.0,"Items":[{"ProductId":1,"Quantity":1}]}' | save PreparePaymentMethods
apipost Sales/PreparePaymentMethods '{"StoreId":100,"PointOfSaleId":1,"CurrencyId":1,"TotalAmount":0.0,"Items":[]}' | save PreparePaymentMethods-empty
api 'Sales/CustomerDebitBalance?customerId=2' | save CustomerDebitBalance
apipost Sync/DeleteRegisterDevice "{\"Id\":$device,\"PushToken\":\"$push\"}" | save DeleteRegisterDevice
curl -s -X POST -H "Authorization: Bearer $token" "$S/notificationHub/negotiate?negotiateVersion=1" \
  >corpus/hub_fuzz/negotiate.json

# The JSON reader sees the same answers.
cp "$answers"/*.json corpus/json_fuzz/
ls -l "$answers" corpus/hub_fuzz

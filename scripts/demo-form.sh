#!/usr/bin/env bash
# Writes a demo form file: one control of the edition (en or ar) on the database, with the
# report settings a host developer would give it (title, subtitles, colours, title font, date
# line, page numbers, invoice count, bands), so that its first preview shows them all, and a
# fictional seller with its VAT treatment for the e-invoices.
#
#   bash scripts/demo-form.sh en|ar DATABASE FORM
set -euo pipefail
if [ $# -ne 3 ] || { [ "$1" != en ] && [ "$1" != ar ]; }; then
  echo "usage: demo-form.sh en|ar DATABASE FORM" >&2
  exit 2
fi
edition=$1 database=$2 form=$3

# A text in the form file's quotes.
form_text() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  printf '"%s"' "$s"
}

if [ "$edition" = ar ]; then
  class=Tarvel
  title='شركة العرض للتجارة'
  sub1='١٢ طريق الميناء، الإسكندرية'
  sub2='هاتف 555 0100'
  sub3='فواتير قاعدة بيانات العرض'
  page_caption='صفحة رقم'
  count_caption='عدد الفواتير'
  font='DejaVu Sans'
  # A fictional Saudi seller: its 15-digit VAT number puts the QR code on the invoices.
  seller_name='شركة العرض للتجارة'
  seller_street='طريق الملك فهد 12'
  seller_postcode='12271'
  seller_city='الرياض'
  seller_country=SA
  seller_vat_id=300000000000003
  seller_email='sales@demo.example'
  currency=SAR
  payment_terms='الدفع خلال 30 يوماً'
  vat_rate=15
else
  class=Sorvel
  title='Demo Trading Company'
  sub1='12 Harbour Road, Springfield'
  sub2='Phone 555 0100  ·  sales@demo.example'
  sub3='Invoices of the demo database'
  page_caption='Page Number'
  count_caption='Number of Invoices'
  font='DejaVu Sans'
  # A fictional German seller.
  seller_name='Demo Trading Company'
  seller_street='12 Harbour Road'
  seller_postcode='10115'
  seller_city='Berlin'
  seller_country=DE
  seller_vat_id=DE123456789
  seller_email='sales@demo.example'
  currency=EUR
  payment_terms='Payable within 30 days'
  vat_rate=19
fi
# Colours are 0x00BBGGRR: navy 0x800000, dark grey 0x404040, maroon 0x000080, grey 0x808080.
tmp_form="$form.tmp.$$"
cat >"$tmp_form" <<FORM
Brellin Form 1
Begin $class ${class}1
   InvoiceDatabaseFile = $(form_text "$database")
   InvoiceTitle = $(form_text "$title")
   InvoiceSubTitle1 = $(form_text "$sub1")
   InvoiceSubTitle2 = $(form_text "$sub2")
   InvoiceSubTitle3 = $(form_text "$sub3")
   BeginProperty TitleFont
      Name = $(form_text "$font")
      Size = 18
      Bold = True
      Italic = False
      Strikethrough = False
      Underline = False
   EndProperty
   TitleForeColor = 8388608
   SubTitleForeColor = 4210752
   DateForeColor = 8388608
   FieldsNameColor = 8388608
   TotalCaptionColor = 128
   HeadlinesBackground = True
   PageNumberColor = 8421504
   InvoicesNumberColor = 8388608
   InvoicePageNumber = $(form_text "$page_caption")
   InvoicesNumber = $(form_text "$count_caption")
   InvoiceDate = True
   SellerName = $(form_text "$seller_name")
   SellerStreet = $(form_text "$seller_street")
   SellerPostcode = $(form_text "$seller_postcode")
   SellerCity = $(form_text "$seller_city")
   SellerCountry = $(form_text "$seller_country")
   SellerVatId = $(form_text "$seller_vat_id")
   SellerEmail = $(form_text "$seller_email")
   InvoiceCurrency = $(form_text "$currency")
   PaymentTerms = $(form_text "$payment_terms")
   PaymentDays = "30"
   VatCategory = "S"
   VatRate = $(form_text "$vat_rate")
End
FORM
mv "$tmp_form" "$form"

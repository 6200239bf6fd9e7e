# Writes the demo form of each edition as run-demo.sh does on its first run, prints the first
# invoice with it and checks that the title, the subtitles, the date line, the page number
# and the invoice count are there, and writes the first order as a Factur-X invoice; then
# checks run-demo.sh --help.
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

foreach(edition en ar)
    if(edition STREQUAL "ar")
        set(arabic --arabic)
        set(expected "شركة العرض للتجارة" "فواتير قاعدة بيانات العرض" "التـاريخ:"
            "صفحة رقم: 1 من 1" "عدد الفواتير:  1")
    else()
        set(arabic)
        set(expected "Demo Trading Company" "Invoices of the demo database" "Date:"
            "Page Number: 1 of 1" "Number of Invoices:  1")
    endif()
    set(database ${WORK_DIR}/demo-${edition}.db)
    set(form ${WORK_DIR}/form-${edition}.frm)
    run("the demo database" ${GENDB} --output ${database} --orders 3 ${arabic})
    run("the demo form" bash ${SOURCE_DIR}/scripts/demo-form.sh ${edition} ${database} ${form})
    set(text ${WORK_DIR}/invoice-${edition}.txt)
    run("the first invoice" ${EXPORT} --database ${database} --edition ${edition}
        --settings ${form} --order 10248 --format txt --output ${text})
    file(READ ${text} invoice)
    foreach(part ${expected})
        string(FIND "${invoice}" "${part}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the first ${edition} invoice lacks \"${part}\":\n${invoice}")
        endif()
    endforeach()
    # The form's seller and VAT treatment make the first order a Factur-X invoice.
    set(facturx ${WORK_DIR}/facturx-${edition}.pdf)
    run("the Factur-X invoice" ${EXPORT} --database ${database} --edition ${edition}
        --settings ${form} --order 10248 --format facturx --output ${facturx})
    file(READ ${facturx} pdf LIMIT 5 HEX)
    if(NOT pdf STREQUAL "255044462d") # "%PDF-"
        message(FATAL_ERROR "the ${edition} Factur-X invoice is no PDF")
    endif()
    # The form names the database the demo host opens.
    file(READ ${form} saved)
    string(FIND "${saved}" "InvoiceDatabaseFile = \"${database}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the ${edition} form does not name ${database}:\n${saved}")
    endif()
endforeach()

# --help: the script's help, nothing of its code, and nothing run.
run("run-demo.sh --help" bash ${SOURCE_DIR}/scripts/run-demo.sh --help)
set(help "${last_output}")
if(NOT help MATCHES "^Runs the demo" OR NOT help MATCHES "--arabic" OR help MATCHES "set -"
   OR help MATCHES "#")
    message(FATAL_ERROR "run-demo.sh --help prints more than its help:\n${help}")
endif()

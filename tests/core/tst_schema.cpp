#include "TestDatabase.h"
#include "core/DatabaseSchema.h"
#include "platform/SqlScript.h"
#include "platform/TransactionScope.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The business tables as they must come out of db/schema.sql, kept here on their own so that
// a slip in the script (a type, a default, a column left out or moved) fails. Each column is
// written as the server describes it: name, type, "NOT NULL", "DEFAULT" and the extra
// attributes, and "COLLATE" when it differs from the table's text collation.
namespace {

const QString kTextCollation = QStringLiteral("utf8mb4_danish_ci");

enum class Form { Long, Short };

// Columns are listed "; "-separated, in their order.
struct ExpectedTable
{
    const char *name;
    Form form;
    const char *changedHeaderColumns; // replace the header or form column of the same name
    const char *beforeForm; // between user_favorite and the form's columns
    const char *columns; // the table's own columns
};

const char *const kRecordHeader =
        "id int(11) NOT NULL auto_increment; created varchar(10); user_created int(11); "
        "updated timestamp NOT NULL DEFAULT current_timestamp() on update current_timestamp(); "
        "rec_lock int(11); rwx_spesial int(11); rwx_user int(11) DEFAULT 7; "
        "rwx_group int(11) DEFAULT 7; rwx_all int(11); user int(11); usergroup int(11); "
        "checked int(11); user_favorite int(11)";
const char *const kLongForm = "picture varchar(128); object_url varchar(128); "
                              "object_name varchar(64); object_tag int(11); object_text text; "
                              "usertag int(11)";
const char *const kShortForm = "header varchar(128); object_text text; usertag int(11)";

const QList<ExpectedTable> kTables = {
        {"accounts", Form::Short, "", "",
         "sum decimal(15,2); budget decimal(15,2); accountname varchar(127); account int(11); "
         "vatcode tinyint(4) DEFAULT 0; bankaccount tinyint(4) DEFAULT 0; "
         "bankaccountnumber varchar(63); mortage decimal(15,2); credit decimal(15,2); "
         "vattype tinyint(4) DEFAULT 0; active tinyint(4) DEFAULT 0; lastyearsum decimal(15,2); "
         "projectid int(11); systemid int(11); companyid int(11); assetid int(11); "
         "documentid int(11); mainaccount int(11)"},
        {"asset", Form::Long, "", "",
         "serial varchar(80); model varchar(80); uniqueid varchar(60); vendor int(11); "
         "price double; account int(11); sparepart text; location varchar(128); "
         "installed datetime; service int(11); nextservice datetime; typenr varchar(60); "
         "runhours int(11); runhourdate datetime; assetname varchar(128); priority int(11); "
         "status int(11); watt int(11); type int(11); subtype int(11); underasset int(11); "
         "assetgroup int(11); assettype int(11); spare int(11); copy int(11); "
         "assetowner int(11); assetuser int(11); cost double; costtype int(11); persons text; "
         "assetnumber varchar(255); voltage int(11); current varchar(5); phase tinyint(4); "
         "projectid int(11); systemid int(11)"},
        {"banner", Form::Long, "", "",
         "time_from datetime; time_to datetime; productid int(11) DEFAULT 0; companyid int(11); "
         "companyname varchar(127); browserstr varchar(255); ipstring varchar(255); "
         "width int(11); height int(11); show_order int(11); position int(11); persons text; "
         "countrycode int(11)"},
        {"calendar", Form::Long, "", "",
         "repeatfrom int(11); allday int(11); event_type int(11) DEFAULT 0; "
         "status int(11) DEFAULT 0; persons text; "
         "time_from datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "time_to datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; subject varchar(128); "
         "location varchar(128); deadline datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "transfer int(11); alarmtime datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "alarm_go int(11); alarm_done int(11); userid int(11); hours double; hours_50 double; "
         "hours_100 double; projectid int(11); systemid int(11); assetid int(11); job int(11); "
         "timetype int(11); timetype2 int(11); cost_work double; cost_parts double; "
         "regnumber int(11); read_order int(11); done int(11); priority int(11); "
         "routine int(11); privacy int(11); category varchar(60); external int(11); "
         "external_company int(11); external_contact int(11); journalref int(11); rrule text; "
         "percent_complete int(11) DEFAULT 0; document_id int(11); outdoor int(11); "
         "orderid int(11); subassetid int(11); day_interval int(11)"},
        {"certificate", Form::Short, "", "",
         "sum double DEFAULT 0; date_new date; date_expire date; date_renewed date; "
         "certkey varchar(200); certtype varchar(80); certclass varchar(45); certowner int(11); "
         "certcompany int(11); certifier int(11); picture varchar(255); documentid int(11)"},
        {"company", Form::Long, "", "",
         "orgnumber varchar(20); companyname varchar(80); email varchar(60); "
         "streetaddress varchar(80); postaladdress varchar(80); postalcode varchar(6); "
         "city varchar(50); country int(11) DEFAULT 47; phone varchar(20); telefax varchar(20); "
         "homepage varchar(80); customer int(11); vendor int(11); equipvendor int(11); "
         "partner int(11); mycontact int(11); defaultcontact int(11); blacklisted int(11); "
         "branch varchar(128); company_domain varchar(64); company_wan varchar(40); "
         "payment int(11); custno varchar(40); tax int(11) DEFAULT 1; bankaccount varchar(40); "
         "companyfolder varchar(255); accountnr int(11); persons text; inifile text"},
        {"contact", Form::Long, "", "",
         "activ int(11); activationkey varchar(60); doorkey varchar(30); username varchar(30); "
         "domain varchar(64); passwd varchar(50); passwdvariant int(11); realname varchar(60); "
         "email varchar(60); defaultgroup int(11); streetaddress varchar(80); "
         "postaladdress varchar(80); postalcode varchar(6); city varchar(50); "
         "homephone varchar(20); mobilephone varchar(20); telefax varchar(20); "
         "internalphone varchar(20); lastip varchar(40); homeip varchar(40); "
         "homepage varchar(80); logoncount int(11) DEFAULT 0; parameter blob; "
         "sql_hostname varchar(128); sql_database varchar(64); sql_user varchar(64); "
         "sql_passwd varchar(64); companyid int(11); title varchar(40); department varchar(60); "
         "defaulthost int(11); birth varchar(10); ssid varchar(30); orgcode int(11); "
         "gender int(11); skypeaddress varchar(64); initials varchar(8); persons text; "
         "home_email varchar(60)"},
        {"deviations", Form::Long, "", "",
         "companyid int(11) DEFAULT 0; companymemo text; vendorid int(11) DEFAULT 0; "
         "contactid int(11) DEFAULT 0; invoiceid int(11) DEFAULT 0; creditinvoice varchar(128); "
         "documentinfo text; deviationdate date; status int(11) DEFAULT 0; description text; "
         "userid int(11) DEFAULT 0; vendortext text; poid int(11) DEFAULT 0; "
         "customersolution text; orderid int(11) DEFAULT 0; correctivetext text; persons text; "
         "mainperson int(11) DEFAULT 0; documentid int(11) DEFAULT 0; "
         "projectid int(11) DEFAULT 0; systemid int(11) DEFAULT 0; assetid int(11) DEFAULT 0; "
         "productid int(11) DEFAULT 0; itemsid int(11) DEFAULT 0; entryid int(11) DEFAULT 0; "
         "calendarid int(11); impact varchar(45); impacttext varchar(128); "
         "remediation varchar(45); closedate date; duedate date; cost double; "
         "damagetype varchar(45); grade int(11) DEFAULT 0; cause varchar(45); "
         "subject varchar(128); corrective varchar(45); kolli varchar(80)"},
        {"document", Form::Long, "", "",
         "regnumber int(11) DEFAULT 0; reference varchar(64); companyid int(11); "
         "external_contact int(11) DEFAULT 0; userid int(11); projectid int(11); "
         "systemid int(11); assetid int(11); assetpartid int(11); jobid int(11); "
         "assetgroupid int(11) DEFAULT 0; department varchar(60); subject varchar(128); "
         "category varchar(64); "
         "document_created timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "document_name varchar(128); document_path varchar(128); document_data longblob; "
         "document_type int(11); document_info text; document_mime varchar(64); "
         "document_size int(11); productid int(11); dataincluded int(11) DEFAULT 0; "
         "persons text; document_tumb_data mediumblob; offerid int(11); poid int(11); "
         "orderid int(11); invoiceid int(11); entryid int(11); newsid int(11); bannerid int(11); "
         "calendarid int(11); otherid int(11); countrycode int(11)"},
        {"entries", Form::Short, "", "newsdate datetime",
         "picture varchar(127); entrydate date; sum decimal(15,2); from_account int(11); "
         "to_account int(11); entrytext varchar(127); vatcode tinyint(4); vatsum decimal(15,2); "
         "companyid int(11); projectid int(11); department varchar(63); assetid int(11); "
         "subprojectid int(11); subassetid int(11); invoiceno varchar(63); documentid int(11); "
         "entryno int(11)"},
        {"groups", Form::Long, "", "",
         "group_id int(11); group_name varchar(30); group_members mediumtext; "
         "passwd varchar(50); passwdvariant int(11); persons text"},
        {"invoice", Form::Long, "", "",
         "regnumber int(11) DEFAULT 0; companyid int(11); external_contact int(11) DEFAULT 0; "
         "userid int(11); projectid int(11); systemid int(11); assetid int(11); "
         "assetpartid int(11); jobid int(11); department varchar(60); subject varchar(128); "
         "ordernumber varchar(40); ordertotal decimal(15,2); ordercost decimal(15,2); "
         "orderVAT decimal(15,2); currency varchar(6) DEFAULT 'NOK'; sum decimal(15,2); "
         "discount decimal(15,2); deliveryaddress tinyblob; orderdate date; deliverydate date; "
         "status varchar(40); profit decimal(15,2); transport varchar(127); "
         "deliverycondition varchar(63); payment varchar(63); lockedprice decimal(15,2); "
         "pricelock tinyint(4) DEFAULT 0; pricelocktext varchar(127); weight decimal(15,3); "
         "volume decimal(15,3); vatcode int(11); paymentdate date; payd_date date; "
         "notice_date date; paynotice int(11) DEFAULT 0; credit int(11) DEFAULT 0; "
         "mortage int(11) DEFAULT 0; sum_paid double DEFAULT 0; payd int(11) DEFAULT 0; "
         "remainderdate1 date; remainderdate2 date; remaindersum1 double DEFAULT 0; "
         "remaindersum2 double DEFAULT 0"},
        {"items", Form::Short, "rwx_all int(11) DEFAULT 0", "",
         "vendorid int(11); projectid int(11); subprojectid int(11); customerid int(11); "
         "assetid int(11); orderid int(11); customerorder varchar(63); weight double DEFAULT 0; "
         "VATcode tinyint(4) DEFAULT 0; date datetime; jobid int(11); "
         "from_location varchar(127); from_pos varchar(63); to_location varchar(127); "
         "to_pos varchar(63); original_productid int(11); "
         "productcode varchar(40) COLLATE utf8mb4_icelandic_ci; producttext varchar(128); "
         "EAN varchar(40) COLLATE utf8mb4_icelandic_ci; serial varchar(63); "
         "price double DEFAULT 0; itemcount double DEFAULT 0; discount double DEFAULT 0; "
         "itemdelivered double DEFAULT 0; piece varchar(20); extra tinyint(4) DEFAULT 0; "
         "done tinyint(4) DEFAULT 0; volume double; sum double DEFAULT 0; mark varchar(63); "
         "cost double DEFAULT 0; sumcost double DEFAULT 0; itemremain double DEFAULT 0; "
         "poid int(11); invoiceid int(11); offerid int(11); read_order int(11) DEFAULT 0"},
        {"jobs", Form::Long, "updated timestamp NOT NULL DEFAULT current_timestamp()", "",
         "repeatfrom int(11); allday int(11); event_type int(11) DEFAULT 0; "
         "status int(11) DEFAULT 0; persons text; "
         "time_from datetime DEFAULT '0000-00-00 00:00:00'; "
         "time_to datetime DEFAULT '0000-00-00 00:00:00'; subject varchar(128); "
         "location varchar(128); deadline datetime DEFAULT '0000-00-00 00:00:00'; "
         "transfer int(11); alarmtime datetime DEFAULT '0000-00-00 00:00:00'; alarm_go int(11); "
         "alarm_done int(11); userid int(11); hours double; hours_50 double; hours_100 double; "
         "projectid int(11); systemid int(11); assetid int(11); job int(11); timetype int(11); "
         "timetype2 int(11); cost_work double; cost_parts double; regnumber int(11); "
         "read_order int(11); done int(11); priority int(11); routine int(11); privacy int(11); "
         "category varchar(60); external int(11); external_company int(11); "
         "external_contact int(11); journalref int(11); rrule text; "
         "percent_complete int(11) DEFAULT 0; document_id int(11); outdoor int(11); "
         "day_interval int(11)"},
        {"news", Form::Short, "", "newsdate datetime",
         "picture varchar(127); status int(11); topic varchar(127); category varchar(60); "
         "bruker varchar(40); source varchar(128); sourcename varchar(128); "
         "starttime datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "stopptime datetime NOT NULL DEFAULT '0000-00-00 00:00:00'; object_url varchar(128); "
         "object_name varchar(64); object_tag int(11); moretext text; picturetext text; "
         "picturefloat int(11); picturewidth int(11) DEFAULT 0; pictureheight int(11) DEFAULT 0; "
         "comment text; treads text; author int(11); newscompany int(11); newsarea varchar(60); "
         "relnews int(11); newsoffer int(11); persons text; countrycode int(11)"},
        {"offer", Form::Long, "", "",
         "regnumber int(11) DEFAULT 0; companyid int(11); external_contact int(11) DEFAULT 0; "
         "userid int(11); projectid int(11); systemid int(11); assetid int(11); "
         "assetpartid int(11); jobid int(11); department varchar(60); subject varchar(128); "
         "ordernumber varchar(40); ordertotal decimal(15,2); ordercost decimal(15,2); "
         "orderVAT decimal(15,2); currency varchar(6) DEFAULT 'NOK'; sum decimal(15,2); "
         "discount decimal(15,2); deliveryaddress tinyblob; orderdate date; deliverydate date; "
         "status varchar(40); profit decimal(15,2); transport varchar(127); "
         "deliverycondition varchar(63); payment varchar(63); lockedprice decimal(15,2); "
         "pricelock tinyint(4) DEFAULT 0; pricelocktext varchar(127); weight decimal(15,3); "
         "volume decimal(15,3); vatcode int(11)"},
        {"orders", Form::Long, "", "",
         "regnumber int(11) DEFAULT 0; companyid int(11); external_contact int(11) DEFAULT 0; "
         "userid int(11); projectid int(11); systemid int(11); assetid int(11); "
         "assetpartid int(11); jobid int(11); department varchar(60); subject varchar(128); "
         "ordernumber varchar(40); ordertotal decimal(15,2); ordercost decimal(15,2); "
         "orderVAT decimal(15,2); currency varchar(6) DEFAULT 'NOK'; sum decimal(15,2); "
         "discount decimal(15,2); deliveryaddress tinyblob; orderdate date; deliverydate date; "
         "status varchar(40); profit decimal(15,2); transport varchar(127); "
         "deliverycondition varchar(63); payment varchar(63); lockedprice decimal(15,2); "
         "pricelock tinyint(4) DEFAULT 0; pricelocktext varchar(127); weight decimal(15,3); "
         "volume decimal(15,3); vatcode int(11); persons text; startdate date"},
        {"package", Form::Long,
         "user_created int(11) DEFAULT 0; rec_lock int(11) DEFAULT 0; "
         "rwx_spesial int(11) DEFAULT 0; rwx_all int(11) DEFAULT 0; user int(11) DEFAULT 0; "
         "usergroup int(11) DEFAULT 0; checked int(11) DEFAULT 0; "
         "user_favorite int(11) DEFAULT 0; object_tag int(11) DEFAULT 0; "
         "usertag int(11) DEFAULT 0",
         "",
         "packagecode varchar(40) COLLATE utf8mb4_icelandic_ci; packagetext varchar(128); "
         "itemcount double DEFAULT 0; variable smallint(6) DEFAULT 1; "
         "productcode varchar(40) COLLATE utf8mb4_icelandic_ci; "
         "productid int(11) NOT NULL DEFAULT 0; cost double DEFAULT 0; sumcost double DEFAULT 0"},
        {"po", Form::Long, "", "",
         "regnumber int(11) DEFAULT 0; companyid int(11); external_contact int(11) DEFAULT 0; "
         "userid int(11); projectid int(11); systemid int(11); assetid int(11); "
         "assetpartid int(11); jobid int(11); department varchar(60); subject varchar(128); "
         "ordernumber varchar(40); ordertotal decimal(15,2); ordercost decimal(15,2); "
         "orderVAT decimal(15,2); currency varchar(6) DEFAULT 'NOK'; sum decimal(15,2); "
         "discount decimal(15,2); deliveryaddress tinyblob; orderdate date; deliverydate date; "
         "status varchar(40); profit decimal(15,2); transport varchar(127); "
         "deliverycondition varchar(63); payment varchar(63); lockedprice decimal(15,2); "
         "pricelock tinyint(4) DEFAULT 0; pricelocktext varchar(127); weight decimal(15,3); "
         "volume decimal(15,3); orderid int(11); vatcode int(11)"},
        {"product", Form::Long,
         "user_created int(11) DEFAULT 0; rec_lock int(11) DEFAULT 0; "
         "rwx_spesial int(11) DEFAULT 0; rwx_all int(11) DEFAULT 0; user int(11) DEFAULT 0; "
         "usergroup int(11) DEFAULT 0; checked int(11) DEFAULT 0; "
         "user_favorite int(11) DEFAULT 0; object_tag int(11) DEFAULT 0; "
         "usertag int(11) DEFAULT 0",
         "",
         "productcode varchar(40) NOT NULL COLLATE utf8mb4_icelandic_ci; recalc_id int(11); "
         "recalc_number double DEFAULT 0; EAN varchar(40) COLLATE utf8mb4_icelandic_ci; "
         "producttext varchar(128); internaltext text; piece varchar(20); "
         "productgroup varchar(20); "
         "lastpriceupdate timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "cost double DEFAULT 0; currency varchar(30) DEFAULT 'NOK'; "
         "currencycost double DEFAULT 0; price double DEFAULT 0; vatcode int(11) DEFAULT 0; "
         "freight double DEFAULT 0; addpercent double DEFAULT 0; addsum double DEFAULT 0; "
         "value double DEFAULT 0; ownproduction int(11) DEFAULT 0; "
         "internalwork double DEFAULT 0; "
         "firstsale timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "lastsale timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "lastorder timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; instock double DEFAULT 0; "
         "insale double DEFAULT 0; inorder double DEFAULT 0; vendor int(11); "
         "vendorid varchar(40) COLLATE utf8mb4_icelandic_ci; vendor2 int(11); "
         "vendorid2 varchar(40) COLLATE utf8mb4_icelandic_ci; maxstock double DEFAULT 0; "
         "minstock double DEFAULT 0; drawing varchar(128); folder varchar(128); weight double; "
         "height int(11); width int(11); deepth int(11); volume double; standard varchar(80); "
         "sale int(11) DEFAULT 0; web int(11) DEFAULT 0; warranty int(11) DEFAULT 0; "
         "requirement varchar(128); persons text; discount double DEFAULT 0; "
         "direct_cost double DEFAULT 0; real_cost double DEFAULT 0; location varchar(63); "
         "locationpos varchar(63); inrecentstock double DEFAULT 0; "
         "inrecentstockdate timestamp DEFAULT '0000-00-00 00:00:00'; code1 varchar(45); "
         "code2 varchar(45); code3 varchar(45); code4 varchar(45); code5 varchar(45); "
         "code6 varchar(45)"},
        {"productview", Form::Long, "", "",
         "persons text; productgroup varchar(20); "
         "from_product varchar(40) COLLATE utf8mb4_icelandic_ci; "
         "to_product varchar(40) COLLATE utf8mb4_icelandic_ci; productname varchar(128); "
         "discount double DEFAULT 0"},
        {"project", Form::Long, "", "",
         "mainproject int(11); projectnumber varchar(36); projectname varchar(80); "
         "internalcontact int(11); projectcompany int(11); projectcontact int(11); "
         "adminaddress text; projectlocation text; cadfile varchar(128); "
         "schemafile varchar(128); startdate datetime; enddate datetime; account int(11); "
         "calc_cost double; acc_cost double; calc_hours double; acc_hours double; "
         "hour_cost double DEFAULT 0; hour_cost_50 double DEFAULT 0; "
         "hour_cost_100 double DEFAULT 0; cal_cost_items double DEFAULT 0; "
         "acc_cost_items double DEFAULT 0; cal_cost_entries double DEFAULT 0; "
         "acc_cost_entries double DEFAULT 0; cal_profit double DEFAULT 0; "
         "acc_profit double DEFAULT 0; cal_total double DEFAULT 0; acc_total double DEFAULT 0; "
         "projectstatus int(11); projettype int(11); subtype int(11); department varchar(60); "
         "assetid int(11); assetpart int(11); persons text"},
        {"subproject", Form::Long, "", "",
         "project int(11); presystem int(11); postsystem int(11); systemnumber varchar(36); "
         "systemname varchar(80); internalcontact int(11); systemcompany int(11); "
         "systemcontact int(11); adminaddress text; systemlocation text; cadfile varchar(128); "
         "schemafile varchar(128); startdate timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; "
         "enddate timestamp NOT NULL DEFAULT '0000-00-00 00:00:00'; account int(11); "
         "calc_cost double; acc_cost double; calc_hours double; acc_hours double; "
         "systemstatus int(11); systemtype int(11); subtype int(11); department varchar(60); "
         "assetid int(11); assetpart int(11); persons text"},
        {"users", Form::Long, "", "",
         "activ int(11); activationkey varchar(60); doorkey varchar(30); username varchar(30); "
         "domain varchar(64); passwd varchar(50); passwdvariant int(11); realname varchar(60); "
         "email varchar(60); defaultgroup int(11); streetaddress varchar(80); "
         "postaladdress varchar(80); postalcode varchar(6); city varchar(50); "
         "homephone varchar(20); mobilephone varchar(20); telefax varchar(20); "
         "internalphone varchar(20); lastip varchar(40); homeip varchar(40); "
         "homepage varchar(80); logoncount int(11) DEFAULT 0; parameter blob; "
         "sql_hostname varchar(128); sql_database varchar(64); sql_user varchar(64); "
         "sql_passwd varchar(64); companyid int(11); title varchar(40); department varchar(60); "
         "defaulthost int(11); birth varchar(10); ssid varchar(30); orgcode int(11); "
         "gender int(11); skypeaddress varchar(64); initials varchar(8); persons text; "
         "inifile text; home_email varchar(60)"},
        {"km", Form::Short, "", "",
         "account int(11); projectid int(11); systemid int(11); companyid int(11); "
         "assetid int(11); documentid int(11); from_place varchar(127); via_plase varchar(127); "
         "to_place varchar(127); km_start double; km_stop double; km_sum double; "
         "km_type int(11); km_price double; km_sumprice double; km_user int(11); "
         "travelid int(11); calendarid int(11); car varchar(45); maintravelid int(11); "
         "date_start date; date_end date; time_start time; time_end time; orderid int(11)"},
};

QStringList columnList(const char *text)
{
    return QString::fromUtf8(text).split(QStringLiteral("; "), Qt::SkipEmptyParts);
}

QString columnName(const QString &column)
{
    return column.section(QLatin1Char(' '), 0, 0);
}

QStringList expectedColumns(const ExpectedTable &t)
{
    QStringList cols = columnList(kRecordHeader) + columnList(t.beforeForm) +
            columnList(t.form == Form::Long ? kLongForm : kShortForm);
    for (const QString &changed : columnList(t.changedHeaderColumns)) {
        const auto it = std::find_if(cols.begin(), cols.end(), [&](const QString &c) {
            return columnName(c) == columnName(changed);
        });
        if (it == cols.end())
            return {QStringLiteral("ingen slik kolonne: ") + changed};
        *it = changed;
    }
    return cols + columnList(t.columns);
}

QStringList expectedTableNames()
{
    QStringList names;
    for (const ExpectedTable &t : kTables)
        names.append(QString::fromLatin1(t.name));
    names.append(QStringLiteral("document_blob"));
    names.append(QStringLiteral("itemsums"));
    return names;
}

// The columns of a table as the server reports them, in the form of the list above.
QStringList actualColumns(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
            "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA, COLLATION_NAME "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
            "ORDER BY ORDINAL_POSITION"));
    q.addBindValue(table);
    if (!q.exec())
        return {QStringLiteral("FEIL: ") + q.lastError().text()};
    QStringList cols;
    while (q.next()) {
        QString c = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        const bool nullable = q.value(2).toString() == QLatin1String("YES");
        if (!nullable)
            c += QStringLiteral(" NOT NULL");
        const QVariant def = q.value(3);
        if (!def.isNull() && !(nullable && def.toString() == QLatin1String("NULL")))
            c += QStringLiteral(" DEFAULT ") + def.toString();
        if (!q.value(4).toString().isEmpty())
            c += QLatin1Char(' ') + q.value(4).toString();
        const QString collation = q.value(5).toString();
        if (!collation.isEmpty() && collation != kTextCollation)
            c += QStringLiteral(" COLLATE ") + collation;
        cols.append(c);
    }
    return cols;
}

QStringList actualIndexes(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
            "SELECT INDEX_NAME, NON_UNIQUE, INDEX_TYPE, "
            "GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX SEPARATOR ',') "
            "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = ? GROUP BY INDEX_NAME, NON_UNIQUE, INDEX_TYPE ORDER BY INDEX_NAME"));
    q.addBindValue(table);
    if (!q.exec())
        return {QStringLiteral("FEIL: ") + q.lastError().text()};
    QStringList indexes;
    while (q.next()) {
        indexes.append(QStringLiteral("%1 %2%3 (%4)")
                               .arg(q.value(0).toString(),
                                    q.value(1).toInt() == 0 ? QStringLiteral("UNIQUE ") : QString(),
                                    q.value(2).toString(), q.value(3).toString()));
    }
    return indexes;
}

QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("FEIL: ") + q.lastError().text()};
    QStringList values;
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

bool exec(const QSqlDatabase &db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().nativeErrorCode() + QLatin1Char(' ') + q.lastError().text();
    return false;
}

bool insertProduct(const QSqlDatabase &db, const QString &table, const QString &code,
                   QString *error = nullptr)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO `%1` (`productcode`) VALUES (?)").arg(table));
    q.addBindValue(code);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().nativeErrorCode() + QLatin1Char(' ') + q.lastError().text();
    return false;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scriptCreatesTheTablesInOrder();
    void everyColumnIsAsListed();
    void tablesAreInnoDbWithTheirOwnCollation();
    void indexes();
    void olderDatabaseGetsItsIndexes();
    void olderDatabaseGetsItsItemSums_data();
    void olderDatabaseGetsItsItemSums();
    void bulkWriterTakesTheKeptSumsItself();
    void linesInOrderIndexReachesEarlierDatabases_data();
    void linesInOrderIndexReachesEarlierDatabases();
    void orderLinesComeInTheirOrderWithoutASort();
    void orderIndexHint();
    void productCodeUniqueness_data();
    void productCodeUniqueness();
    void textSortsNorwegian_data();
    void textSortsNorwegian();
    void codeColumnsCompareAcrossTables();
    void stockLocationTableLikeProduct();
    void zeroDateDefaultsApply();
    void worksUnderMysql8SqlMode();
    void refusesWhenBusinessTablesExist_data();
    void refusesWhenBusinessTablesExist();
    void refusesInsideTransaction();
    void stopsAtFirstFailureAndCleansUp();

private:
    bool createSchema(TestDatabase &tdb);
};

bool TestSchema::createSchema(TestDatabase &tdb)
{
    if (!tdb.isValid()) {
        qWarning("%s", qPrintable(tdb.error()));
        return false;
    }
    // The old servers' default, so that nothing in the script can lean on the database's.
    QString error;
    if (!exec(tdb.db(),
              QStringLiteral("ALTER DATABASE `%1` CHARACTER SET latin1 COLLATE latin1_swedish_ci")
                      .arg(tdb.name()),
              &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    const Result r = CreateBusinessSchema(tdb.db());
    if (!r.ok())
        qWarning("%s\n%s", qPrintable(r.message()), qPrintable(r.detail()));
    return r.ok();
}

void TestSchema::scriptCreatesTheTablesInOrder()
{
    QCOMPARE(businessTableNames(), expectedTableNames());
    // The quick pick of the names at start-up names what the whole script makes.
    QCOMPARE(businessTableNames(), tablesCreatedBy(businessSchemaScript()));
}

void TestSchema::everyColumnIsAsListed()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    QStringList tables = column(tdb.db(),
                                QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                               "WHERE TABLE_SCHEMA = DATABASE()"));
    tables.sort();
    QStringList expectedNames = expectedTableNames();
    expectedNames.sort();
    QCOMPARE(tables, expectedNames);

    for (const ExpectedTable &t : kTables) {
        const QString name = QString::fromLatin1(t.name);
        const QStringList expected = expectedColumns(t);
        const QStringList actual = actualColumns(tdb.db(), name);
        for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i) {
            QVERIFY2(i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("%1, kolonne %2: fikk \"%3\", ventet \"%4\"")
                                        .arg(name)
                                        .arg(i + 1)
                                        .arg(actual.value(i), expected.value(i))));
        }
    }
    QCOMPARE(actualColumns(tdb.db(), QStringLiteral("document_blob")),
             QStringList({"id int(11) NOT NULL auto_increment", "document_data longblob",
                          "document_tumb_data mediumblob"}));
    QCOMPARE(actualColumns(tdb.db(), QStringLiteral("itemsums")),
             QStringList({"linkcolumn varchar(16) NOT NULL", "docid int(11) NOT NULL",
                          "projectid int(11) NOT NULL", "subprojectid int(11) NOT NULL",
                          "assetid int(11) NOT NULL", "jobid int(11) NOT NULL",
                          "customerid int(11) NOT NULL", "object_tag int(11) NOT NULL",
                          "sum double", "sumcost double", "vat double", "weight double",
                          "discount double", "linecount int(11) NOT NULL", "mark varchar(63)",
                          "marks int(11) NOT NULL", "binarymarks int(11) NOT NULL"}));
}

void TestSchema::tablesAreInnoDbWithTheirOwnCollation()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    QCOMPARE(column(tdb.db(),
                    QStringLiteral("SELECT CONCAT(ENGINE, ' ', TABLE_COLLATION) FROM "
                                   "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                   "GROUP BY 1")),
             QStringList({"InnoDB utf8mb4_danish_ci"}));
    QCOMPARE(column(tdb.db(),
                    QStringLiteral("SELECT DISTINCT CHARACTER_SET_NAME FROM "
                                   "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND CHARACTER_SET_NAME IS NOT NULL")),
             QStringList({"utf8mb4"}));
}

void TestSchema::indexes()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QString primary = QStringLiteral("PRIMARY UNIQUE BTREE (id)");
    for (const QString &table : expectedTableNames()) {
        QStringList expected = {primary};
        if (table == QLatin1String("product")) {
            expected.append(QStringLiteral("productcode UNIQUE BTREE (productcode)"));
            expected.append(QStringLiteral("EAN_index BTREE (EAN)"));
            expected.append(QStringLiteral("web_index BTREE (web)"));
            expected.append(QStringLiteral("sale_index BTREE (sale)"));
            expected.append(QStringLiteral("rwx_all_index BTREE (rwx_all)"));
        }
        if (table == QLatin1String("items")) {
            expected += QStringList {"orderid_index BTREE (orderid)",
                                     "invoiceid_index BTREE (invoiceid)",
                                     "offerid_index BTREE (offerid)",
                                     "poid_index BTREE (poid)",
                                     "productcode_index BTREE (productcode)",
                                     "usertag_index BTREE (usertag)",
                                     "mark_productcode_index BTREE (mark,productcode)",
                                     "projectid_index BTREE (projectid)",
                                     "orderid_mark_productcode_index BTREE "
                                     "(orderid,mark,productcode)"};
        }
        if (table == QLatin1String("calendar")) {
            expected += QStringList {"orderid_index BTREE (orderid)",
                                     "projectid_index BTREE (projectid)",
                                     "systemid_index BTREE (systemid)",
                                     "time_from_time_to_index BTREE (time_from,time_to)",
                                     "userid_time_from_time_to_index BTREE "
                                     "(userid,time_from,time_to)"};
        }
        if (table == QLatin1String("company"))
            expected.append(QStringLiteral("companyname_index BTREE (companyname)"));
        if (table == QLatin1String("subproject")) {
            expected += QStringList {"project_index BTREE (project)"};
        }
        if (table == QLatin1String("itemsums"))
            expected = QStringList {"PRIMARY UNIQUE BTREE (linkcolumn,docid)"};
        if (table == QLatin1String("document")) {
            expected = QStringList {
                    "document_text_index FULLTEXT (category,subject,document_path,document_name)",
                    "document_type_index BTREE (document_type)",
                    "document_name_index BTREE (document_name)",
                    "document_created_index BTREE (document_created)", primary};
        }
        QStringList actual = actualIndexes(tdb.db(), table);
        actual.sort(Qt::CaseInsensitive);
        expected.sort(Qt::CaseInsensitive);
        QCOMPARE(actual, expected);
    }
    // The list the set-up program adds to older databases is the script's own.
    QStringList plain;
    for (const SchemaIndex &index : businessIndexes()) {
        plain.append(QStringLiteral("%1 %2 BTREE (%3)").arg(index.table, index.name, index.column));
        QVERIFY(actualIndexes(tdb.db(), index.table)
                        .contains(QStringLiteral("%1 BTREE (%2)").arg(index.name, index.column)));
    }
    QCOMPARE(plain.size(), 22);
}

void TestSchema::olderDatabaseGetsItsIndexes()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    QStringList made;
    for (const char *table : {"calendar", "items", "product"})
        made.append(actualIndexes(db, QString::fromLatin1(table)).join(QLatin1Char('|')));
    // As a database made before the indexes were in the script: the plain indexes gone, a
    // stock location copied from such a product table, and a business's own index on poid.
    for (const SchemaIndex &index : businessIndexes()) {
        QVERIFY2(exec(db,
                      QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`")
                              .arg(index.table, index.name),
                      &error),
                 qPrintable(error));
    }
    QVERIFY2(exec(db, QStringLiteral("ALTER TABLE `items` ADD INDEX `po` (`poid`)"), &error),
             qPrintable(error));
    QVERIFY2(exec(db, QStringLiteral("CREATE TABLE `lager 2` LIKE `product`"), &error),
             qPrintable(error));
    // A table with an EAN column that is no stock location is left alone.
    QVERIFY2(exec(db,
                  QStringLiteral("CREATE TABLE `eanlist` (`id` int(11) NOT NULL PRIMARY KEY, "
                                 "`EAN` varchar(40))"),
                  &error),
             qPrintable(error));
    // Values stored before are found the same way afterwards.
    QVERIFY(insertProduct(db, QStringLiteral("lager 2"), QStringLiteral("AA1")));
    QVERIFY2(exec(db, QStringLiteral("UPDATE `lager 2` SET `EAN` = 'Å1x'"), &error),
             qPrintable(error));

    QStringList added;
    Result r = AddMissingBusinessIndexes(db, &added);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(added,
             QStringList({"calendar.orderid_index",
                          "calendar.projectid_index",
                          "calendar.systemid_index",
                          "calendar.time_from_time_to_index",
                          "calendar.userid_time_from_time_to_index",
                          "items.orderid_index",
                          "items.invoiceid_index",
                          "items.offerid_index",
                          "items.productcode_index",
                          "items.usertag_index",
                          "items.mark_productcode_index",
                          "items.projectid_index",
                          "items.orderid_mark_productcode_index",
                          "subproject.project_index",
                          "lager 2.EAN_index",
                          "lager 2.web_index",
                          "lager 2.sale_index",
                          "lager 2.rwx_all_index",
                          "product.EAN_index",
                          "product.web_index",
                          "product.sale_index",
                          "product.rwx_all_index",
                          "document.document_name_index",
                          "document.document_created_index",
                          "company.companyname_index"}));
    QCOMPARE(actualIndexes(db, QStringLiteral("calendar")).join(QLatin1Char('|')), made.at(0));
    QCOMPARE(actualIndexes(db, QStringLiteral("product")).join(QLatin1Char('|')), made.at(2));
    QCOMPARE(actualIndexes(db, QStringLiteral("lager 2")), actualIndexes(db, "product"));
    QVERIFY(actualIndexes(db, QStringLiteral("items")).contains("po BTREE (poid)"));
    QVERIFY(!actualIndexes(db, QStringLiteral("items")).contains("poid_index BTREE (poid)"));
    QCOMPARE(actualIndexes(db, QStringLiteral("eanlist")),
             QStringList({"PRIMARY UNIQUE BTREE (id)"}));
    QCOMPARE(actualColumns(db, QStringLiteral("lager 2")), actualColumns(db, "product"));
    QCOMPARE(column(db, QStringLiteral("SELECT `productcode` FROM `lager 2` WHERE `EAN` = 'å1X'")),
             QStringList({"AA1"}));

    // A second run alters nothing.
    const QString alters = QStringLiteral("SHOW SESSION STATUS LIKE 'Com_alter_table'");
    QSqlQuery q(db);
    QVERIFY(q.exec(alters) && q.next());
    const int altersBefore = q.value(1).toInt();
    added.clear();
    r = AddMissingBusinessIndexes(db, &added);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(added, QStringList());
    QVERIFY(q.exec(alters) && q.next());
    QCOMPARE(q.value(1).toInt(), altersBefore);
}

void TestSchema::olderDatabaseGetsItsItemSums_data()
{
    QTest::addColumn<QStringList>("changes"); // made to a new database first
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("keptRows"); // of the one kept before

    const QStringList triggers {"items_sums_insert", "items_sums_update", "items_sums_delete"};
    QStringList dropTriggers;
    for (const QString &t : triggers)
        dropTriggers << QStringLiteral("DROP TRIGGER `%1`").arg(t);
    QTest::newRow("made before the kept sums")
            << (QStringList(dropTriggers) << QStringLiteral("DROP TABLE `itemsums`"))
            << (QStringList {"itemsums"} + triggers) << 0;
    // A copy restored loses the triggers of the tables it replaces; what was kept while they
    // were gone may have missed a line's change.
    QTest::newRow("triggers lost") << dropTriggers << triggers << 0;
    QTest::newRow("one trigger lost")
            << QStringList {QStringLiteral("DROP TRIGGER `items_sums_delete`")}
            << QStringList {"items_sums_delete"} << 0;
    // Replaced in place, the trigger missed no line: what was kept stays.
    QTest::newRow("trigger of an earlier body")
            << QStringList {QStringLiteral("DROP TRIGGER `items_sums_delete`"),
                            QStringLiteral(
                                    "CREATE TRIGGER `items_sums_delete` AFTER DELETE ON `items` "
                                    "FOR EACH ROW DELETE FROM `itemsums` WHERE "
                                    "(`linkcolumn`='orderid' AND `docid`=OLD.`orderid`)")}
            << QStringList {"items_sums_delete"} << 1;
    QTest::newRow("up to date") << QStringList() << QStringList() << 1;
}

void TestSchema::olderDatabaseGetsItsItemSums()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, added);
    QFETCH(int, keptRows);
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    for (const QString &change : std::as_const(changes))
        QVERIFY2(exec(db, change, &error), qPrintable(error));
    if (!changes.contains(QStringLiteral("DROP TABLE `itemsums`")))
        QVERIFY2(exec(db,
                      QStringLiteral("INSERT INTO `itemsums` (linkcolumn, docid, projectid, "
                                     "subprojectid, assetid, jobid, customerid, object_tag, "
                                     "linecount, marks, binarymarks) VALUES "
                                     "('orderid', 1, 0, 0, 0, 0, 0, 0, 1, 0, 0)"),
                      &error),
                 qPrintable(error));

    QStringList made;
    Result r = AddMissingItemSums(db, &made);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(made, added);
    QCOMPARE(column(db, QStringLiteral("SELECT COUNT(*) FROM `itemsums`")),
             QStringList({QString::number(keptRows)}));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS "
                                   "WHERE EVENT_OBJECT_SCHEMA = DATABASE() ORDER BY 1")),
             QStringList({"items_sums_delete", "items_sums_insert", "items_sums_update"}));
    // Every write of a line takes the kept sums of its documents away.
    QVERIFY2(exec(db,
                  QStringLiteral("INSERT INTO `itemsums` (linkcolumn, docid, projectid, "
                                 "subprojectid, assetid, jobid, customerid, object_tag, "
                                 "linecount, marks, binarymarks) VALUES "
                                 "('orderid', 7, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                                 "('invoiceid', 8, 0, 0, 0, 0, 0, 0, 1, 0, 0)"),
                  &error),
             qPrintable(error));
    QVERIFY2(exec(db, QStringLiteral("INSERT INTO `items` (`orderid`) VALUES (7)"), &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT CONCAT(linkcolumn, docid) FROM `itemsums` "
                                   "WHERE docid > 1")),
             QStringList({"invoiceid8"}));

    // A second run makes nothing.
    made.clear();
    r = AddMissingItemSums(db, &made);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(made, QStringList());
}

// A writer of many lines takes the kept sums of the documents it wrote lines of with one
// statement; the rest stay, and once it is done every write of a line takes them again.
void TestSchema::bulkWriterTakesTheKeptSumsItself()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    const auto keep = [&](const QString &rows) {
        return exec(db,
                    QStringLiteral("INSERT INTO `itemsums` (linkcolumn, docid, projectid, "
                                   "subprojectid, assetid, jobid, customerid, object_tag, "
                                   "linecount, marks, binarymarks) VALUES ") +
                            rows,
                    &error);
    };
    const QString kept = QStringLiteral(
            "SELECT CONCAT(linkcolumn, docid) FROM `itemsums` ORDER BY linkcolumn, docid");
    QVERIFY2(keep(QStringLiteral("('orderid', 1, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                                 "('orderid', 2, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                                 "('poid', 1, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                                 "('poid', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)")),
             qPrintable(error));
    QVERIFY2(exec(db, QStringLiteral("INSERT INTO `items` (orderid, poid) VALUES (1, 0)"), &error),
             qPrintable(error));
    QCOMPARE(column(db, kept), QStringList({"orderid2", "poid1"}));
    QVERIFY2(keep(QStringLiteral("('orderid', 1, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                                 "('poid', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)")),
             qPrintable(error));
    {
        ItemSumsByWriter writer(db);
        Result r = writer.hold();
        QVERIFY2(r, qPrintable(r.detail()));
        QVERIFY2(exec(db,
                      QStringLiteral("INSERT INTO `items` (orderid, poid) VALUES (1, 0), (1, 0)"),
                      &error),
                 qPrintable(error));
        QVERIFY2(exec(db, QStringLiteral("DELETE FROM `items` WHERE orderid=1 LIMIT 1"), &error),
                 qPrintable(error));
        QCOMPARE(column(db, kept), QStringList({"orderid1", "orderid2", "poid0", "poid1"}));
        r = writer.forget(QStringLiteral("orderid"), {1});
        QVERIFY2(r, qPrintable(r.detail()));
        QCOMPARE(column(db, kept), QStringList({"orderid2", "poid1"}));
    }
    QVERIFY2(exec(db, QStringLiteral("UPDATE `items` SET poid=1 WHERE orderid=1"), &error),
             qPrintable(error));
    QCOMPARE(column(db, kept), QStringList({"orderid2"}));
    {
        ItemSumsByWriter writer(db);
        QVERIFY(writer.hold());
        QVERIFY2(exec(db, QStringLiteral("DELETE FROM `items`"), &error), qPrintable(error));
        QCOMPARE(column(db, kept), QStringList({"orderid2"}));
        QVERIFY(writer.forgetAll());
        QCOMPARE(column(db, kept), QStringList());
    }
}

void TestSchema::linesInOrderIndexReachesEarlierDatabases_data()
{
    QTest::addColumn<QStringList>("changes"); // made to a new database first
    QTest::addColumn<QStringList>("added");

    const QString lines = QStringLiteral("orderid_mark_productcode_index");
    QTest::newRow("made before the lines were indexed in their order")
            << QStringList {QStringLiteral("DROP INDEX `%1`").arg(lines)}
            << QStringList {QStringLiteral("items.") + lines};
    // The index on the lines in their order starts with the order, but the plain one is the
    // script's too.
    QTest::newRow("the plain order index gone")
            << QStringList {QStringLiteral("DROP INDEX `orderid_index`")}
            << QStringList {QStringLiteral("items.orderid_index")};
    QTest::newRow("both gone") << QStringList {QStringLiteral("DROP INDEX `orderid_index`"),
                                               QStringLiteral("DROP INDEX `%1`").arg(lines)}
                               << QStringList {QStringLiteral("items.orderid_index"),
                                               QStringLiteral("items.") + lines};
    QTest::newRow("a business's own index serves the lines in their order")
            << QStringList {QStringLiteral("DROP INDEX `%1`").arg(lines),
                            QStringLiteral("ADD INDEX `egen` (`orderid`,`mark`,`productcode`,"
                                           "`producttext`)")}
            << QStringList();
}

// The set-up program gives a database made before the lines' order was indexed that index,
// once.
void TestSchema::linesInOrderIndexReachesEarlierDatabases()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, added);
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    const QStringList made = actualIndexes(db, QStringLiteral("items"));
    QString error;
    for (const QString &change : changes)
        QVERIFY2(exec(db, QStringLiteral("ALTER TABLE `items` ") + change, &error),
                 qPrintable(error));

    QStringList got;
    Result r = AddMissingBusinessIndexes(db, &got);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(got, added);
    if (!added.isEmpty())
        QCOMPARE(actualIndexes(db, QStringLiteral("items")), made);
    got.clear();
    r = AddMissingBusinessIndexes(db, &got);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(got, QStringList());
}

// A long order's lines, read in the order the line grid shows them, come along the index:
// the server sends the first before it has read the last, and the order is the one sorting
// gives, the columns' own collations included.
void TestSchema::orderLinesComeInTheirOrderWithoutASort()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    // Other orders' lines, so that the plan is that of a business with many orders.
    QVERIFY(exec(db,
                 QStringLiteral("INSERT INTO items (orderid, productcode, mark) SELECT "
                                "2 + seq % 200, CONCAT('V', seq), IF(seq % 3, 'Bad', NULL) "
                                "FROM seq_1_to_3000")));
    // Marks and codes whose order to the collations differs from their letters' (Æ, Ø, Å;
    // case); no two lines equal to both.
    const QStringList marks = {QString(),           QStringLiteral(""),  QStringLiteral("b"),
                               QStringLiteral("C"), QStringLiteral("Å"), QStringLiteral("Ø"),
                               QStringLiteral("Æ"), QStringLiteral("z")};
    const QStringList codes = {QStringLiteral("B2"), QStringLiteral("a1"), QStringLiteral("Ö1"),
                               QStringLiteral("Þ1"), QStringLiteral("Æ1"), QStringLiteral("z9")};
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO items (orderid, productcode, mark) VALUES (1,?,?)"));
    for (const QString &code : codes) {
        for (const QString &mark : marks) {
            insert.addBindValue(code);
            insert.addBindValue(mark.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                              : QVariant(mark));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
    }
    QVERIFY(exec(db, QStringLiteral("ANALYZE TABLE items")));

    const QString sql =
            QStringLiteral("SELECT * FROM items %1 WHERE orderid=1 ORDER BY mark,productcode");
    QSqlQuery explain(db);
    QVERIFY2(explain.exec(QStringLiteral("EXPLAIN ") + sql.arg(QString())),
             qPrintable(explain.lastError().text()));
    QVERIFY(explain.next());
    const QSqlRecord plan = explain.record();
    QCOMPARE(explain.value(plan.indexOf(QStringLiteral("key"))).toString(),
             QStringLiteral("orderid_mark_productcode_index"));
    const QString extra = explain.value(plan.indexOf(QStringLiteral("Extra"))).toString();
    QVERIFY2(!extra.contains(QLatin1String("filesort")), qPrintable(extra));

    const QString ids = QStringLiteral("SELECT id FROM items %1 WHERE orderid=1 ORDER BY "
                                       "mark,productcode");
    const QStringList along = column(db, ids.arg(QString()));
    QCOMPARE(along.size(), int(marks.size() * codes.size()));
    QCOMPARE(column(db, ids.arg(QStringLiteral("IGNORE INDEX (orderid_mark_productcode_index)"))),
             along);
    // The collations decide, not the letters' codes.
    QCOMPARE(column(db,
                    QStringLiteral("SELECT CONCAT(IFNULL(mark, '-'), '/', productcode) FROM "
                                   "items WHERE orderid=1 ORDER BY mark,productcode LIMIT 9")),
             QStringList({"-/a1", "-/B2", "-/z9", "-/Þ1", "-/Æ1", "-/Ö1", "/a1", "/B2", "/z9"}));
}

// The hint names an index whose leading columns give the order exactly; the rows come the same.
void TestSchema::orderIndexHint()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    struct Case
    {
        const char *table;
        const char *orderBy;
        const char *index;
    };
    const Case cases[] = {
            {"items", "mark,productcode", "mark_productcode_index"},
            {"items", " `mark` ASC , productcode asc", "mark_productcode_index"},
            {"items", "mark", "mark_productcode_index"},
            {"items", "productcode", "productcode_index"},
            {"product", "productcode", "productcode"}, // the unique key
            {"items", "productcode,mark", ""},
            {"items", "mark,productcode,producttext", ""},
            {"items", "mark DESC,productcode", ""},
            {"items", "IFNULL(mark,'')", ""},
            {"items", "producttext", ""},
            {"items", "id", ""}, // the primary key is the table's own order
            {"document", "category", ""}, // full text
            {"items", "", ""},
            {"nosuchtable", "id", ""},
    };
    for (const Case &c : cases) {
        const QString index = QString::fromLatin1(c.index);
        QCOMPARE(OrderIndexHint(tdb.db(), QString::fromLatin1(c.table),
                                QString::fromLatin1(c.orderBy)),
                 index.isEmpty() ? QString()
                                 : QStringLiteral("FORCE INDEX FOR ORDER BY (`%1`)").arg(index));
    }
    QString error;
    QVERIFY2(exec(tdb.db(),
                  QStringLiteral("INSERT INTO items (productcode, mark) VALUES ('B', 'x'), "
                                 "('A', 'y'), ('C', 'x'), ('A', 'x'), ('A', 'x')"),
                  &error),
             qPrintable(error));
    const QString sql =
            QStringLiteral("SELECT CONCAT(id, mark, productcode) FROM items %1 ORDER BY "
                           "mark,productcode");
    const QStringList plain = column(tdb.db(), sql.arg(QString()));
    QCOMPARE(plain.size(), 5);
    QCOMPARE(column(tdb.db(),
                    sql.arg(OrderIndexHint(tdb.db(), QStringLiteral("items"),
                                           QStringLiteral("mark,productcode")))),
             plain);
}

void TestSchema::productCodeUniqueness_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("bothKept");

    QTest::newRow("same code") << "X100"
                               << "X100" << false;
    QTest::newRow("aa is not å") << "AA1"
                                 << "Å1" << true;
    QTest::newRow("a is not å") << "A1"
                                << "Å1" << true;
    QTest::newRow("o is not ø") << "O1"
                                << "Ø1" << true;
    QTest::newRow("ae is not æ") << "AE1"
                                 << "Æ1" << true;
    QTest::newRow("case does not count") << "abc1"
                                         << "ABC1" << false;
    QTest::newRow("å in either case") << "å1"
                                      << "Å1" << false;
}

void TestSchema::productCodeUniqueness()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, bothKept);
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    QString error;
    QVERIFY2(insertProduct(tdb.db(), QStringLiteral("product"), first, &error), qPrintable(error));
    QCOMPARE(insertProduct(tdb.db(), QStringLiteral("product"), second, &error), bothKept);
    if (!bothKept)
        QVERIFY2(error.startsWith(QLatin1String("1062 ")), qPrintable(error)); // duplicate key
    QStringList codes =
            column(tdb.db(), QStringLiteral("SELECT `productcode` FROM `product` ORDER BY `id`"));
    const QStringList expected = bothKept ? QStringList {first, second} : QStringList {first};
    QCOMPARE(codes, expected);
}

void TestSchema::textSortsNorwegian_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("company name") << "company"
                                  << "companyname";
    QTest::newRow("user name") << "users"
                               << "realname";
    QTest::newRow("product text") << "product"
                                  << "producttext";
    QTest::newRow("product code") << "product"
                                  << "productcode";
    QTest::newRow("line text") << "items"
                               << "producttext";
}

void TestSchema::textSortsNorwegian()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QStringList inserted = {"Åpen", "Zeta", "Øst", "Ærlig"};
    int n = 0;
    for (const QString &value : inserted) {
        QSqlQuery q(tdb.db());
        if (table == QLatin1String("product") && column != QLatin1String("productcode")) {
            q.prepare(QStringLiteral("INSERT INTO `product` (`productcode`, `%1`) VALUES (?, ?)")
                              .arg(column));
            q.addBindValue(QStringLiteral("P%1").arg(++n));
        } else {
            q.prepare(QStringLiteral("INSERT INTO `%1` (`%2`) VALUES (?)").arg(table, column));
        }
        q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QCOMPARE(::column(tdb.db(),
                      QStringLiteral("SELECT `%1` FROM `%2` ORDER BY `%1`").arg(column, table)),
             QStringList({"Zeta", "Ærlig", "Øst", "Åpen"}));
}

// Code columns of different tables carry the same collation, so the joins and ranges the
// program builds on them need no COLLATE.
void TestSchema::codeColumnsCompareAcrossTables()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    QVERIFY2(exec(db,
                  QStringLiteral("INSERT INTO `product` (`productcode`, `EAN`, `vendorid2`) "
                                 "VALUES ('AA1', '7000000000001', 'P-1'), "
                                 "('Å1', '7000000000002', 'P-2')"),
                  &error),
             qPrintable(error));
    QVERIFY2(exec(db,
                  QStringLiteral("INSERT INTO `items` (`productcode`, `EAN`) VALUES ('Å1', "
                                 "'7000000000002')"),
                  &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT `product`.`productcode` FROM `items` JOIN `product` "
                                   "ON `product`.`productcode` = `items`.`productcode` "
                                   "AND `product`.`EAN` = `items`.`EAN`")),
             QStringList {"Å1"});
    QVERIFY2(exec(db,
                  QStringLiteral("INSERT INTO `package` (`packagecode`, `productcode`) "
                                 "VALUES ('AA1', 'Å1')"),
                  &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT `product`.`productcode` FROM `package` JOIN `product` "
                                   "ON `product`.`productcode` = `package`.`packagecode`")),
             QStringList {"AA1"});
    QVERIFY2(exec(db,
                  QStringLiteral("INSERT INTO `productview` (`from_product`, `to_product`) "
                                 "VALUES ('Z', 'Å9')"),
                  &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT `productcode` FROM `product` JOIN `productview` "
                                   "ON `productcode` >= `from_product` "
                                   "AND `productcode` <= `to_product`")),
             QStringList {"Å1"});
}

void TestSchema::stockLocationTableLikeProduct()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    QVERIFY2(exec(db, QStringLiteral("CREATE TABLE `lager2` LIKE `product`"), &error),
             qPrintable(error));
    QCOMPARE(actualColumns(db, QStringLiteral("lager2")),
             actualColumns(db, QStringLiteral("product")));
    QCOMPARE(actualIndexes(db, QStringLiteral("lager2")),
             actualIndexes(db, QStringLiteral("product")));
    QVERIFY(insertProduct(db, QStringLiteral("lager2"), QStringLiteral("AA1")));
    QVERIFY(insertProduct(db, QStringLiteral("lager2"), QStringLiteral("Å1")));
    QVERIFY(!insertProduct(db, QStringLiteral("lager2"), QStringLiteral("Å1")));
    QVERIFY(insertProduct(db, QStringLiteral("product"), QStringLiteral("Å1")));
    QVERIFY2(exec(db,
                  QStringLiteral("UPDATE `product` SET `instock` = 3 WHERE `productcode` = 'Å1'"),
                  &error),
             qPrintable(error));
    // Copying between locations joins the two tables on their codes.
    QVERIFY2(exec(db,
                  QStringLiteral("UPDATE `lager2` AS t1 INNER JOIN `product` AS t2 "
                                 "ON t1.`productcode` = t2.`productcode` "
                                 "SET t1.`instock` = t2.`instock`"),
                  &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT CONCAT(`productcode`, '=', `instock`) FROM `lager2` "
                                   "ORDER BY `productcode`")),
             QStringList({"AA1=0", "Å1=3"}));
}

void TestSchema::zeroDateDefaultsApply()
{
    TestDatabase tdb;
    QVERIFY(createSchema(tdb));
    const QSqlDatabase db = tdb.db();
    QString error;
    QVERIFY2(exec(db, QStringLiteral("INSERT INTO `calendar` (`subject`) VALUES ('Møte')"), &error),
             qPrintable(error));
    QVERIFY2(exec(db, QStringLiteral("INSERT INTO `subproject` (`systemname`) VALUES ('Del')"),
                  &error),
             qPrintable(error));
    QCOMPARE(column(db,
                    QStringLiteral("SELECT CONCAT_WS('|', `time_from`, `time_to`, `deadline`, "
                                   "`alarmtime`) FROM `calendar`")),
             QStringList {"0000-00-00 00:00:00|0000-00-00 00:00:00|0000-00-00 00:00:00|"
                          "0000-00-00 00:00:00"});
    QCOMPARE(column(db,
                    QStringLiteral("SELECT CONCAT_WS('|', `startdate`, `enddate`) FROM "
                                   "`subproject`")),
             QStringList {"0000-00-00 00:00:00|0000-00-00 00:00:00"});
}

// MySQL 8 runs with NO_ZERO_DATE by default, which rejects the zero-date defaults; the
// script sets its own mode and the session gets its mode back.
void TestSchema::worksUnderMysql8SqlMode()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QString mysql8Mode =
            QStringLiteral("ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                           "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION");
    QVERIFY(exec(tdb.db(), QStringLiteral("SET SESSION sql_mode = '%1'").arg(mysql8Mode)));
    const QStringList modeBefore = column(tdb.db(), QStringLiteral("SELECT @@SESSION.sql_mode"));
    QVERIFY(modeBefore.value(0).contains(QLatin1String("NO_ZERO_DATE")));
    const Result r = CreateBusinessSchema(tdb.db());
    QVERIFY2(r.ok(), qPrintable(r.message() + QLatin1Char('\n') + r.detail()));
    QCOMPARE(column(tdb.db(), QStringLiteral("SELECT @@SESSION.sql_mode")), modeBefore);
}

void TestSchema::refusesWhenBusinessTablesExist_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("refused");

    QTest::newRow("the whole schema") << "" << true;
    QTest::newRow("one business table")
            << "CREATE TABLE `groups` (`id` int PRIMARY KEY) ENGINE=InnoDB" << true;
    QTest::newRow("a table of something else")
            << "CREATE TABLE `notater` (`id` int PRIMARY KEY) ENGINE=InnoDB" << false;
}

void TestSchema::refusesWhenBusinessTablesExist()
{
    QFETCH(QString, before);
    QFETCH(bool, refused);
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QSqlDatabase db = tdb.db();
    if (before.isEmpty()) {
        QVERIFY(createSchema(tdb));
        QVERIFY(insertProduct(db, QStringLiteral("product"), QStringLiteral("X1")));
    } else {
        QString error;
        QVERIFY2(exec(db, before, &error), qPrintable(error));
    }
    const QString tablesQuery = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
    const QStringList tablesBefore = column(db, tablesQuery);

    const Result r = CreateBusinessSchema(db);
    QCOMPARE(r.ok(), refused == false);
    if (refused) {
        QVERIFY(r.message().contains(QLatin1String("allerede tabeller")));
        QVERIFY(r.message().contains(before.isEmpty() ? QLatin1String("product")
                                                      : QLatin1String("groups")));
        QCOMPARE(column(db, tablesQuery), tablesBefore);
    } else {
        QCOMPARE(column(db, tablesQuery),
                 QStringList {QString::number(expectedTableNames().size() + 1)});
    }
    if (before.isEmpty()) {
        QCOMPARE(column(db, QStringLiteral("SELECT `productcode` FROM `product`")),
                 QStringList {"X1"});
    }
}

void TestSchema::refusesInsideTransaction()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    TransactionScope tx(tdb.db());
    QVERIFY(tx.isActive());
    const Result r = CreateBusinessSchema(tdb.db());
    QVERIFY(!r.ok());
    QVERIFY(!r.message().isEmpty());
    tx.rollback();
    QCOMPARE(column(tdb.db(),
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = DATABASE()")),
             QStringList {"0"});
}

void TestSchema::stopsAtFirstFailureAndCleansUp()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QString script = QStringLiteral("CREATE TABLE `a` (`id` int PRIMARY KEY);\n"
                                          "CREATE TABLE `b` (`id` int PRIMARY KEY);\n"
                                          "CREATE TABLE `c` (`id` nonsense);\n"
                                          "CREATE TABLE `d` (`id` int PRIMARY KEY);\n");
    const Result r = createSchemaFromScript(tdb.db(), script);
    QVERIFY(!r.ok());
    QVERIFY(!r.message().isEmpty());
    // The server's own error first, then where it happened.
    QVERIFY2(r.detail().section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("nonsense")),
             qPrintable(r.detail()));
    QVERIFY2(r.detail().contains(QLatin1String("linje 3")), qPrintable(r.detail()));
    QCOMPARE(column(tdb.db(),
                    QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = DATABASE()")),
             QStringList {"0"});
    // Nothing left behind, so the same run can be made again once the script is mended.
    QString mended = script;
    mended.replace(QLatin1String("nonsense"), QLatin1String("int"));
    const Result again = createSchemaFromScript(tdb.db(), mended);
    QVERIFY2(again.ok(), qPrintable(again.message() + QLatin1Char('\n') + again.detail()));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

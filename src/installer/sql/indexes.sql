-- Lookup indexes of the transaction tables, created when missing on every installation run.
-- One statement per line; docs/database.md names the statements each one serves.
alter index if exists ix_studentfeesdetail_due rename to ix_studentfeesdetail_studentno_feesid_feestermid_studyyearid;
alter index if exists ix_buscomer_student rename to ix_buscomer_studentno_studyyearid;
alter index if exists ix_busfeescollection_student rename to ix_busfeescollection_studentno_busfeesid;
alter index if exists ix_busfeesconcession_student rename to ix_busfeesconcession_studentno_busfeesid;
drop index if exists ix_busfeesperiod_busarea;
drop index if exists ix_studentfeesdetail_studyyearid;

-- placement
create index if not exists ix_studentedudet_studentno_studyyearid on StudentEduDet (StudentNo, Studyyearid);
create index if not exists ix_studentedudet_studyyearid on StudentEduDet (Studyyearid);
create index if not exists ix_studentedudet_studentno_unnumbered on StudentEduDet (StudentNo) where StRefNo is null;
create index if not exists ix_studentrelieve_studentno on StudentRelieve (StudentNo);
create index if not exists ix_studentrelieve_tranrefno on StudentRelieve (Tranrefno);
create index if not exists ix_studentapplication_tranrefno on StudentApplication (TranRefno);
create index if not exists ix_studentapplication_studyyearid on StudentApplication (Studyyearid);

-- school fees and arrears
create index if not exists ix_studentfeesdetail_feesrefno on StudentFeesDetail (FeesRefno);
create index if not exists ix_studentfeesdetail_studentno_feesid_feestermid_studyyearid on StudentFeesDetail (StudentNo, FeesID, FeesTermID, Studyyearid);
create index if not exists ix_studentfeesdetail_studyyearid_feesid_feestermid on StudentFeesDetail (Studyyearid, FeesID, FeesTermID);
create index if not exists ix_studentfeescollection_studentno_studyyearid on StudentFeesCollection (StudentNo, Studyyearid);
create index if not exists ix_studentfeescollection_tranrefno on StudentFeesCollection (TranRefno);
create index if not exists ix_studentfeescollection_feesrefno on StudentFeesCollection (FeesRefno);
create index if not exists ix_studentfeescollection_trandate on StudentFeesCollection (TranDate);
create index if not exists ix_studentfeescollection_studyyearid on StudentFeesCollection (Studyyearid);
create index if not exists ix_feesarreardetail_studentno_studyyearid on FeesArrearDetail (StudentNo, Studyyearid);
create index if not exists ix_feesarreardetail_studyyearid on FeesArrearDetail (Studyyearid);
create index if not exists ix_feesarrearcollection_studentno_studyyearid on FeesArrearCollection (StudentNo, Studyyearid);
create index if not exists ix_feesarrearcollection_tranrefno on FeesArrearCollection (TranRefno);
create index if not exists ix_feesarrearcollection_feesrefno on FeesArrearCollection (FeesRefno);
create index if not exists ix_feesarrearcollection_trandate on FeesArrearCollection (TranDate);

-- transport
create index if not exists ix_buscomer_studentno_studyyearid on BusComer (StudentNo, Studyyearid);
create index if not exists ix_buscomer_busid_areaid_studyyearid on BusComer (Busid, Areaid, Studyyearid);
create index if not exists ix_busfeesperiod_busfeesid on BusFeesPeriod (BusFeesid);
create index if not exists ix_busfeesperiod_busid_areaid_studyyearid on BusFeesPeriod (Busid, Areaid, Studyyearid);
create index if not exists ix_busfeescollection_studentno_studyyearid on BusFeesCollection (StudentNo, Studyyearid);
create index if not exists ix_busfeescollection_tranrefno on BusFeesCollection (TranRefNo);
create index if not exists ix_busfeescollection_busfeesid on BusFeesCollection (BusFeesid);
create index if not exists ix_busfeescollection_studentno_busfeesid on BusFeesCollection (StudentNo, BusFeesid);
create index if not exists ix_busfeescollection_bustrandate on BusFeesCollection (BusTrandate);
create index if not exists ix_busfeesconcession_studentno_studyyearid on BusFeesConcession (StudentNo, Studyyearid);
create index if not exists ix_busfeesconcession_busfeesid on BusFeesConcession (BusFeesid);
create index if not exists ix_busfeesconcession_studentno_busfeesid on BusFeesConcession (StudentNo, BusFeesid);

-- hostel and activities
create index if not exists ix_hostelcomers_studentno_studyyearid on HostelComers (StudentNo, Studyyearid);
create index if not exists ix_hostelcomers_roomid_studyyearid on HostelComers (Roomid, Studyyearid);
-- the number as every reader compares it (db/HostelStudents.h)
create index if not exists ix_hostelcomers_studentnumber_studyyearid on HostelComers ((case when btrim(cast(StudentNo as text)) ~ '^[0-9]{1,18}$' then cast(btrim(cast(StudentNo as text)) as bigint) end), Studyyearid);
create index if not exists ix_hostelfeesperiod_hostelfeesid on HostelFeesPeriod (HostelFeesid);
create index if not exists ix_hostelfeesperiod_roomid_studyyearid on HostelFeesPeriod (Roomid, Studyyearid);
create index if not exists ix_hostelfeescollection_studentno_studyyearid on HostelFeesCollection (StudentNo, Studyyearid);
create index if not exists ix_hostelfeescollection_tranrefno on HostelFeesCollection (TranRefNo);
create index if not exists ix_hostelfeescollection_hostelfeesid on HostelFeesCollection (HostelFeesid);
create index if not exists ix_hostelfeescollection_hosteltrandate on HostelFeesCollection (HostelTrandate);
create index if not exists ix_activityfeesdetail_studentno_studyyearid on ActivityFeesDetail (StudentNo, Studyyearid);
create index if not exists ix_activityfeesdetail_activityfeesid_studyyearid on ActivityFeesDetail (ActivityFeesid, Studyyearid);
create index if not exists ix_activityfeesperiod_activityfeesperiodid on ActivityFeesPeriod (ActivityFeesPeriodid);
create index if not exists ix_activityfeesperiod_activityfeesid_studyyearid on ActivityFeesPeriod (ActivityFeesid, Studyyearid);
create index if not exists ix_activityfeescollection_studentno_studyyearid on ActivityFeesCollection (StudentNo, Studyyearid);
create index if not exists ix_activityfeescollection_tranrefno on ActivityFeesCollection (TranRefNo);
create index if not exists ix_activityfeescollection_activityfeesperiodid on ActivityFeesCollection (ActivityFeesPeriodID);
create index if not exists ix_activityfeescollection_activitytrandate on ActivityFeesCollection (ActivityTrandate);

-- other fees, advances, stock
create index if not exists ix_otherfeescollection_tranrefno on OtherFeesCollection (TranRefNo);
create index if not exists ix_otherfeescollection_studentno on OtherFeesCollection (StudentNo);
create index if not exists ix_otherfeescollection_trandate on OtherFeesCollection (Trandate);
create index if not exists ix_advancefeesdetail_tranrefno on AdvanceFeesDetail (TranRefNo);
create index if not exists ix_advancefeesdetail_studentno on AdvanceFeesDetail (StudentNo);
create index if not exists ix_stock_tranrefno on Stock (Tranrefno);
create index if not exists ix_stock_itemid on Stock (itemid);
create index if not exists ix_stockissue_tranrefno on StockIssue (Tranrefno);
create index if not exists ix_stockissuedet_tranrefno on StockIssueDet (Tranrefno);
create index if not exists ix_stockpenddet_tranrefno on StockPendDet (Tranrefno);
create index if not exists ix_stockpenddet_studentno_studyyearid on StockPendDet (StudentNo, StudyYearid);
create index if not exists ix_stockissue_issuedate on StockIssue (IssueDate);
create index if not exists ix_purchasemain_tranrefno on PurchaseMain (TranRefNo);
create index if not exists ix_purchasedetail_tranrefno on PurchaseDetail (TranRefNo);
create index if not exists ix_purchaseothers_tranrefno on PurchaseOthers (TranRefNo);
create index if not exists ix_matdetailstock_matdetailid on MatDetailStock (MatDetailid);
create index if not exists ix_matdetailstockissue_matno on MatDetailStockIssue (MatNo);
create index if not exists ix_matdetailstockservicedet_isstranrefno on MatDetailStockServiceDet (IssTranrefno);

-- journal and accounts
create index if not exists ix_acctran_tranrefno on AccTran (TranRefno);
create index if not exists ix_acctran_acctid_studyyearid_trandate on AccTran (AcctID, StudyYearid, Trandate);
create index if not exists ix_acctran_studyyearid_trandate on AccTran (StudyYearid, Trandate);
create index if not exists ix_acctran_trandate on AccTran (Trandate);
create index if not exists ix_acctran_tranmode_trandate on AccTran (TranMode, Trandate);
create index if not exists ix_accountmaster_acctid on AccountMaster (Acctid);
create index if not exists ix_bookissuedet_issueno_bookid_bookno on BookIssueDet (IssueNo, BookId, BookNo);
create index if not exists ix_bookreceipt_bookissueno_bookid_bookno on BookReceipt (BookIssueNo, BookId, BookNo);
create index if not exists ix_bookissue_idno on BookIssue (IDNo);
create index if not exists ix_bookstock_bookid_bookno_out on BookStock (BookID, BookNo) where Status = 'O';
create index if not exists ix_bookissuedet_bookid_bookno_issueno on BookIssueDet (BookId, BookNo, IssueNo);

-- timetable
create index if not exists ix_timetableentry_classid_sectionid on TimeTableEntry (Classid, Sectionid);
create index if not exists ix_datetimetableentry_ttdate on DateTimeTableEntry (TTDate);

-- examinations
create index if not exists ix_exammarkentry_examsubid_studentno on ExamMarkEntry (ExamSubid, StudentNo);

-- attendance
create index if not exists ix_absent_daymasterid_studentno on Absent (DayMasterid, StudentNo);

-- payroll
create index if not exists ix_monthstaffsalary_monthdetailid_staffid_salaryid on MonthStaffSalary (MonthDetailId, StaffID, Salaryid);
create index if not exists ix_monthsalaryattributes_monthdetailid_staffid on MonthSalaryAttributes (MonthDetailId, StaffID);
create index if not exists ix_staffloanrecp_loandetailid on StaffLoanRecp (LoanDetailid);
create index if not exists ix_staffloanrecp_staffid_monthdetailid on StaffLoanRecp (Staffid, MonthDetailid);

create function sp_InsertMatDetailStockIssue(
    p_matdetailid int,
    p_matno citext,
    p_remarks citext,
    p_demagetype citext,
    p_issueno int,
    p_issuedate timestamp,
    p_userid int)
returns void language plpgsql as $$
begin
    -- arguments are cut to their parameter widths
    insert into MatDetailStockIssue (MatDetailid, MatNo, DemageType, Remarks, IssueNo, IssueDate, Userid,
        LastUpdated)
    values (p_matdetailid, left(p_matno, 20), left(p_demagetype, 1), left(p_remarks, 50), p_issueno, p_issuedate,
        p_userid, localtimestamp(0));
end
$$;

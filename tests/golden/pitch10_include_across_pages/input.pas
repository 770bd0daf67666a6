program Pages;
{$I body.inc}
begin
  writeln('done')
end.
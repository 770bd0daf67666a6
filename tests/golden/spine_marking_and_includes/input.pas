program Tiny;
{$I defs.inc}
var s: string[10];
begin
	s := 'begin';  { end }
  x := 1;
end.

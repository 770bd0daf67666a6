program Deep;
.PO 0
procedure Pick(k: integer);
begin
             case k of
  1..5: writeln('low');
            6: writeln('six')
            end
end;
begin
            Pick(3)
end.

program Inventory;
{ A small stock keeper: it loads a list of items, takes a day's orders,
  reorders what runs low and prints a report.  It serves as the example
  listing of corvex, so it uses most of what the dialect offers:
  include files, nested routines, a forward declaration, records with a
  variant part, CASE, REPEAT, WHILE and FOR, and a few dot commands. }
{.PN 1}

{$I stock.inc}

const
  DaysInWeek = 7;
  Title = 'Weekly stock report';

type
  Order = record
    ItemNo: integer;
    Amount: integer
  end;

var
  Shop: Stock;
  Day: integer;
  Orders: array[1..10] of Order;
  OrderCount: integer;
  Total, Value: real;

function KindName(Kind: Category): ItemName; forward;

procedure Report(var S: Stock; Heading: ItemName);
var
  I: integer;

  procedure Line(var It: Item);
  var
    Flag: char;
  begin
    if It.OnHand <= It.Reorder then Flag := '*' else Flag := ' ';
    write(Flag, ' ', It.Name: NameLength, ' ', KindName(It.Kind): 9, It.OnHand: 6);
    if It.Priced then writeln(It.Cost: 10: 2) else writeln('   (', It.Note, ')')
  end;

begin
  writeln;
  writeln(Heading);
  writeln('-------------------------------------------------');
  for I := 1 to S.Count do Line(S.Items[I]);
  writeln('(* marks items at or below their reorder level)')
end;

function KindName(Kind: Category): ItemName;
begin
  case Kind of
    Hardware: KindName := 'hardware';
    Software: KindName := 'software';
    Paper:    KindName := 'paper';
  else
    KindName := 'other'
  end
end;

procedure LoadShop(var S: Stock);
begin
  ClearStock(S);
  AddItem(S, 'Printer ribbon', Paper, 12, 5, 4.95);
  AddItem(S, 'Floppy disks', Hardware, 40, 20, 1.25);
  AddItem(S, 'Editor', Software, 3, 1, 49.00);
  AddItem(S, 'Fan-fold paper', Paper, 8, 10, 12.50);
  AddItem(S, 'Cable', Hardware, 6, 2, 0.0);
  AddItem(S, 'Compiler', Software, 2, 1, 69.95);
  SortStock(S)
end;

procedure TakeOrders(var S: Stock; DayNo: integer);
var
  K: integer;

  function Demand(ItemNo: integer): integer;
  begin
    { a fixed pattern instead of real customers }
    Demand := (ItemNo * 3 + DayNo) mod 5
  end;

begin
  OrderCount := 0;
  for K := 1 to S.Count do
    if Demand(K) > 0 then
    begin
      OrderCount := OrderCount + 1;
      Orders[OrderCount].ItemNo := K;
      Orders[OrderCount].Amount := Demand(K)
    end
end;

procedure ShipOrders(var S: Stock);
var
  K, Short: integer;
begin
  Short := 0;
  K := 1;
  while K <= OrderCount do
  begin
    with Orders[K], S.Items[ItemNo] do
      if OnHand >= Amount then
        OnHand := OnHand - Amount
      else
        Short := Short + 1;
    K := K + 1
  end;
  if Short > 0 then writeln(Short, ' order(s) could not be filled')
end;

procedure Restock(var S: Stock);
var
  I, Added: integer;

  procedure Refill(var It: Item);
  begin
    repeat
      It.OnHand := It.OnHand + It.Reorder;
      Added := Added + It.Reorder
    until It.OnHand > It.Reorder
  end;

begin
  Added := 0;
  for I := 1 to S.Count do
    if S.Items[I].OnHand <= S.Items[I].Reorder then Refill(S.Items[I]);
  if Added > 0 then writeln(Added, ' item(s) ordered from the supplier')
end;
{.PA}

function StockValue(var S: Stock): real;
var
  I: integer;
  Sum: real;
begin
  Sum := 0.0;
  for I := 1 to S.Count do
    with S.Items[I] do
      if Priced then Sum := Sum + OnHand * Cost;
  StockValue := Sum
end;

function Largest(var S: Stock): integer;
var
  I, Best: integer;
begin
  Best := 1;
  for I := 2 to S.Count do
    if S.Items[I].OnHand > S.Items[Best].OnHand then Best := I;
  Largest := Best
end;

procedure Summary(var S: Stock);
var
  Big: integer;
begin
  Big := Largest(S);
  writeln;
  writeln('Largest stock: ', S.Items[Big].Name, ' (', S.Items[Big].OnHand, ')');
  writeln('Value of the stock: ', StockValue(S): 10: 2);
  if FindItem(S, 'Compiler') > 0 then
    writeln('The compiler is still on the shelf.')
end;

begin
  LoadShop(Shop);
  Report(Shop, Title);
  Total := 0.0;
  for Day := 1 to DaysInWeek do
  begin
    TakeOrders(Shop, Day);
    ShipOrders(Shop);
    Restock(Shop);
    Value := StockValue(Shop);
    Total := Total + Value
  end;
  Report(Shop, 'At the end of the week');
  Summary(Shop);
  writeln('Average value per day: ', Total / DaysInWeek: 10: 2)
end.
